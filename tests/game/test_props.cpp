// The four prop buttons: their effects, cool-downs, the bubble, the magnifier's search and
// scroll, the reset's redraw, a prop at zero, the gold round and the tutorial.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WuPin.h"
#include "hud_round.h"
#include "round/GalleryLayer.h"
#include "round/GameTiShi.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GameShop.h"
#include "stage/action.h"
#include "stage/particle_system.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "state/GameState.h"

namespace {

// The values are used as indices into prop_num and prop_time and are added to the HUD's tag bases,
// so the numbers matter, not just the names. The gold round test also walks them as 0 to 3.
enum { kTrash = 0, kAlarm = 1, kMagnifier = 2, kReset = 3 };

// Tests act on the game's global state and read it back. A typical one builds a round, overwrites
// the globals it cares about, calls press() with no frame in between, and then steps the game to
// see what follows.
class Props : public ::testing::Test {
  protected:
    // The tutorial globals are set before the round is built, so the HUD is created with them in
    // place. The first frame is then run and the sounds dropped, which lets clicks() count from
    // zero. The parameter hides the member of the same name, hence this->round.
    void build(int chapter, int round, const HudRound::Picture& picture, bool tutorial = false) {
        xinshou = tutorial;
        xinId = 0;
        this->round.build(chapter, round, picture);
        game.step();
        game.clearSounds();
    }
    // For tests that don't care about the picture: the first 20 categories get 6 items apiece, so
    // targets can be drawn without naming one.
    void build(int chapter, int round) { build(chapter, round, plentiful()); }
    static HudRound::Picture plentiful() {
        HudRound::Picture p;
        for (int k = 0; k < 20; ++k) p.typeNum[k] = 6;
        return p;
    }
    // The handler as the button calls it, between two frames.
    void press(int prop) { round.hud()->propCallback(round.propButton(prop)); }
    // Looks at direct children and adds up the comparison results. getChildByTag would return one
    // match and hide a duplicate, which the bubble test must rule out.
    int count(stage::Node* parent, int tag) {
        int n = 0;
        for (stage::Node* child : parent->getChildren()) n += child->getTag() == tag;
        return n;
    }
    int clicks() {
        const auto s = game.sounds();
        return int(std::count(s.begin(), s.end(), "sound click.ogg"));
    }
    // Counts the scene's direct children that are a T or derive from it. Layers nested deeper are
    // not found.
    template <class T>
    int layers() {
        int n = 0;
        for (stage::Node* child : game.scene()->getChildren())
            n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
    GameHarness game;
    // Built from game, so it has to stay declared after it: members are initialised in declaration
    // order.
    HudRound round{game};
};

}  // namespace

// Thirty seconds are 1800 frames at 60 a second. From 1900 the clock reaches 3700 and the bar's
// maximum goes up by 1800 as well, to 7200; from 1700 it reaches 3500 and the maximum stays at
// 5400. The two cases lie on either side of the point where the bar is raised.
TEST_F(Props, AlarmClockAddsThirtySecondsAndRaisesTheBarOnlyWhenNeeded) {
    const struct {
        int left, clock;
        float max;
    } cases[] = {{1900, 3700, 7200}, {1700, 3500, 5400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        build(2, 4);
        gameTimeMax = 5400;
        // Set after build(), which has already run a frame. No frame passes before the checks, so
        // the clock can be compared exactly.
        common::m_iGameTime = c.left;
        const int saves = round.saves();
        press(kAlarm);
        EXPECT_EQ(common::m_iGameTime, c.clock);
        EXPECT_EQ(gameTimeMax, c.max);
        EXPECT_EQ(prop_num[kAlarm], 1);
        EXPECT_EQ(round.saves(), saves + 1);
        EXPECT_EQ(clicks(), 1);
        // The press took the count from 2 to 1; it is put back so that the next pass starts from
        // the same stock.
        prop_num[kAlarm] = 2;
    }
}

TEST_F(Props, CoolDownDisablesTheButtonAndItsCoverShrinksToNothing) {
    for (int level : {0, 5}) {
        SCOPED_TRACE("skill 7 level " + std::to_string(level));
        jn_level[7] = level;
        // In frames: 15 s without the skill, 10 s at level 5.
        const int length = level ? 600 : 900;
        build(1, 2);
        press(kReset);
        EXPECT_EQ(prop_time[kReset], length);
        EXPECT_FALSE(round.propButton(kReset)->isEnabled());
        EXPECT_EQ(prop_num[kReset], 1);

        game.step();
        stage::Sprite* cover = round.propCover(kReset);
        EXPECT_EQ(cover->getTextureRect().size.height, 44);
        EXPECT_EQ(cover->getContentSize().height, 44);
        // With the step above, this makes length / 2 frames. A frame draws the cover from the time
        // left before that frame is counted off, so for 900 the 450th frame draws 451 / 900 of 44,
        // about 22.05. Origin and height add up to 44, so the cover is cut from one side.
        game.step(length / 2 - 1);
        EXPECT_FLOAT_EQ(cover->getTextureRect().size.height, float(length / 2 + 1) / length * 44);
        EXPECT_FLOAT_EQ(cover->getTextureRect().origin.y, 44 - float(length / 2 + 1) / length * 44);
        game.step(length / 2);
        EXPECT_EQ(prop_time[kReset], 0);
        // The time has reached 0 in this frame, but the button comes back one frame later, in
        // frame length + 1.
        EXPECT_FALSE(round.propButton(kReset)->isEnabled());
        game.step();
        EXPECT_TRUE(round.propButton(kReset)->isEnabled());
        // The last sliver drawn with 1 frame left is 44 / 900 or 44 / 600 high, both under the 0.1
        // allowed here.
        EXPECT_LT(cover->getTextureRect().size.height, 0.1f);
        EXPECT_EQ(round.number(GameUI::kPropCountTagBase + kReset), "1");
        prop_num[kReset] = 2;
    }
}

// The time left can exceed the current length: 900 / 600 would make the cover 66 high with its
// origin at -22. The height has to be held at 44 and the origin at 0 until fewer than 600 frames
// are left.
TEST_F(Props, ACoverStaysWholeWhenSkillSevenIsRaisedDuringTheCoolDown) {
    jn_level[7] = 0;
    build(1, 2);
    press(kReset);
    ASSERT_EQ(prop_time[kReset], 900);
    jn_level[7] = 5;  // raised from the pause layer: the cool-down length is now 600
    game.step();
    stage::Sprite* cover = round.propCover(kReset);
    EXPECT_EQ(cover->getTextureRect().size.height, 44);
    EXPECT_EQ(cover->getTextureRect().origin.y, 0);
    EXPECT_FALSE(round.propButton(kReset)->isEnabled());
    game.step(301);  // drawn with 599 frames left: the cover shrinks from here on
    EXPECT_FLOAT_EQ(cover->getTextureRect().size.height, 599.0f / 600 * 44);
}

// Uses pressProp instead of the fixture's press(), because press() calls the handler directly and
// would bypass the button. The single click at the end belongs to the alarm clock; the press in
// state 2 makes no sound.
TEST_F(Props, APressGoesThroughTheButtonOnlyWhileTheRoundRuns) {
    build(2, 4);
    round.pressProp(kAlarm);
    EXPECT_EQ(prop_num[kAlarm], 1);
    EXPECT_FALSE(round.propButton(kAlarm)->isEnabled());
    game_state = 2;
    round.pressProp(kReset);
    EXPECT_EQ(prop_num[kReset], 2);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(Props, TrashCanWithoutTextbooksShowsOneBubbleAndSpendsNothing) {
    build(1, 2);
    GameUI* hud = round.hud();
    press(kTrash);
    stage::Node* bubble = hud->getChildByTag(GameUI::kBubbleTag);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getZOrder(), 4);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.1f);
    EXPECT_EQ(prop_num[kTrash], 2);
    EXPECT_TRUE(round.propButton(kTrash)->isEnabled());
    EXPECT_EQ(round.saves(), 1);

    game.step(12);  // it has grown and moved up to the right
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.0f);
    EXPECT_EQ(bubble->getPosition(), stage::Vec2(150, 70));
    // A second press while the bubble is up must not add another, so the children are counted
    // rather than looked up.
    press(kTrash);
    EXPECT_EQ(count(hud, GameUI::kBubbleTag), 1);
    EXPECT_EQ(round.saves(), 2);  // saved all the same

    // The 132 frames run from the first press. The second one, at frame 12, does not prolong the
    // bubble, and once it is gone a further press shows a new one.
    game.step(132 - 12);  // 2.2 s in all
    EXPECT_EQ(hud->getChildByTag(GameUI::kBubbleTag), nullptr);
    press(kTrash);
    EXPECT_NE(hud->getChildByTag(GameUI::kBubbleTag), nullptr);
}

TEST_F(Props, TrashCanClearsEveryTextbook) {
    // Two books up; and one left tagged 101 after the book before it faded out.
    for (const std::vector<int>& tags : {std::vector<int>{100, 101}, std::vector<int>{101}}) {
        build(1, 2);
        stage::Node* picture = round.picture();
        for (int tag : tags) {
            stage::Sprite* book = stage::Sprite::create();
            picture->addChild(book, 2, tag);
            // Keeps an action running for 5 s, so the press has to remove a book that is still
            // busy.
            book->runAction(stage::DelayTime::create(5));
        }
        // In the second case the count is 1 while the book's tag is 101. Clearing tags from 100 up
        // to the count would miss it, so both tags must be tried.
        isKeBen = int(tags.size());
        press(kTrash);
        for (int tag : tags) EXPECT_EQ(picture->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(isKeBen, 0);
        EXPECT_EQ(prop_num[kTrash], 1);
        EXPECT_EQ(prop_time[kTrash], 900);
        EXPECT_EQ(round.hud()->getChildByTag(GameUI::kBubbleTag), nullptr);
        prop_num[kTrash] = 2;
    }
}

// A textbook is put up so that the trash can would have work to do. That it stays, with the stock,
// cool-down and saves unchanged, shows the press was diverted before any effect.
TEST_F(Props, APropAtZeroOpensTheShopInstead) {
    build(1, 2);
    stage::Sprite* book = stage::Sprite::create();
    round.picture()->addChild(book, 2, 100);
    isKeBen = 1;
    prop_num[kTrash] = 0;
    // Taken after build(), so the checks compare with whatever the round started with instead of a
    // fixed cool-down.
    const int saves = round.saves(), coolDown = prop_time[kTrash];
    press(kTrash);
    EXPECT_EQ(layers<GameShop>(), 1);
    EXPECT_EQ(game_state, 2);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(round.picture()->getChildByTag(100), book);
    EXPECT_EQ(prop_num[kTrash], 0);
    EXPECT_EQ(prop_time[kTrash], coolDown);
    EXPECT_EQ(round.saves(), saves);
}

// The picture moves to 400 - x, cut to a whole number and kept within -1520 and 0. So 50 gives
// 350, held at 0; 1000.6 gives -600.6, cut to -600; 2300 gives -1900, held at -1520.
TEST_F(Props, MagnifierScrollsToTheFirstItemOfAnOpenTargetWithinThePicture) {
    const struct {
        float x, pictureX;
    } cases[] = {{50, 0}, {1900, -1500}, {1000.6f, -600}, {2300, -1520}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        HudRound::Picture picture;
        picture.typeNum[7] = 5;           // the only target: category 7
        picture.kinds = {{3}, {7, 3}};    // kind 1 answers it
        picture.items = {{800, 20, 200},  // a lamp and a coin first: no records
                         {900, 30, 200},
                         {0, 40, 200},
                         {1, c.x, 180},
                         {1, 60, 180}};
        build(1, 2, picture);
        ASSERT_EQ(common::m_vfind[0][0], 7);
        // None of the expected positions is -700, so a picture that fails to move is noticed in
        // every case.
        round.picture()->setPositionX(-700);
        press(kMagnifier);
        // The hint is 900 plus the item's place in the list, the lamp and the coin included. The
        // item at place 3 wins over the equally fitting one at place 4.
        EXPECT_EQ(WuPinTiShi, 903);
        EXPECT_EQ(round.picture()->getPositionX(), c.pictureX);
        auto* glass = dynamic_cast<stage::ParticleSystem*>(
            round.picture()->getChildByTag(GalleryLayer::kHintTag));
        ASSERT_NE(glass, nullptr);
        EXPECT_EQ(glass->getPosition(), stage::Vec2(c.x, 180));
        EXPECT_EQ(glass->getZOrder(), 2);
        EXPECT_EQ(prop_num[kMagnifier], 1);
        EXPECT_EQ(prop_time[kMagnifier], 900);
        prop_num[kMagnifier] = 2;
    }
}

// A slot is open while its count is above 0; 0 means completed and -1 emptied. With slot 0 at 0,
// the search goes on to item 901 at x 1500 and scrolls to 400 - 1500 = -1100. With neither open
// there is no hint and no scroll, yet the prop is spent.
TEST_F(Props, MagnifierLooksOnlyForOpenTargetsInEverySlot) {
    // Item 900 answers slot 0 (category 7), item 901 slot 1 (category 8).
    const struct {
        int count0, count1, hinted;
        float pictureX;
    } cases[] = {{2, 3, 900, 0}, {0, 3, 901, -1100}, {2, -1, 900, 0}, {0, -1, -1, -700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count0) + " " + std::to_string(c.count1));
        HudRound::Picture picture;
        picture.typeNum[7] = picture.typeNum[8] = 5;
        picture.kinds = {{7}, {8}};
        picture.items = {{0, 300, 200}, {1, 1500, 200}};
        build(1, 9, picture);  // two slots
        // Written over after build(), which draws the targets itself. Each entry is the category
        // followed by the number still to find.
        common::m_vfind[0] = {7, c.count0};
        common::m_vfind[1] = {8, c.count1};
        round.picture()->setPositionX(-700);
        press(kMagnifier);
        EXPECT_EQ(WuPinTiShi, c.hinted);
        EXPECT_EQ(round.picture()->getPositionX(), c.pictureX);
        EXPECT_EQ(round.picture()->getChildByTag(GalleryLayer::kHintTag) != nullptr,
                  c.hinted != -1);
        EXPECT_EQ(prop_num[kMagnifier], 1);  // spent, found or not
        prop_num[kMagnifier] = 2;
    }
}

TEST_F(Props, MagnifierPassesOverTheItemBeingCollected) {
    HudRound::Picture picture;
    picture.typeNum[7] = 5;
    picture.kinds = {{7}};
    picture.items = {{0, 300, 200}, {0, 1500, 200}};
    build(1, 2, picture);
    ASSERT_EQ(common::m_vfind[0][0], 7);
    // dianPic is a plain place in the item list, without the 900 that WuPinTiShi adds. Both items
    // fit the target, so the hint moves on to 901.
    dianPic = 0;  // the first one was just found and spins away
    press(kMagnifier);
    EXPECT_EQ(WuPinTiShi, 901);
    EXPECT_EQ(round.picture()->getPositionX(), -1100);
}

TEST_F(Props, MagnifierDuringAHintSpendsNothingButSaves) {
    HudRound::Picture picture;
    picture.typeNum[7] = 5;
    picture.kinds = {{7}};
    picture.items = {{0, 1200, 200}};
    build(1, 2, picture);
    // Any value other than -1 stands for a hint in progress. A working press would scroll to 400 -
    // 1200 = -800, so the position staying at 0 shows that the search did not run.
    WuPinTiShi = 900;
    const int saves = round.saves();
    press(kMagnifier);
    EXPECT_EQ(prop_num[kMagnifier], 2);
    EXPECT_TRUE(round.propButton(kMagnifier)->isEnabled());
    EXPECT_EQ(round.picture()->getPositionX(), 0);
    EXPECT_EQ(round.picture()->getChildByTag(GalleryLayer::kHintTag), nullptr);
    EXPECT_EQ(round.saves(), saves + 1);
}

TEST_F(Props, ResetRedrawsOnlyOpenSlotsWithOneItemFewerAtMost) {
    build(3, 1);  // 3 slots, 1..5 items per fresh target
    // A hint and its node are put in place so that the reset has both to clear.
    WuPinTiShi = 5;
    round.picture()->addChild(stage::Node::create(), 2, GalleryLayer::kHintTag);
    common::m_vfind[1][1] = 0;   // just completed
    common::m_vfind[2][1] = -1;  // emptied
    // Whole entries are copied, so a changed category would be noticed as well as a changed count.
    const std::vector<int> completed = common::m_vfind[1], emptied = common::m_vfind[2];
    XSFindNum = 3;
    // Drops the events logged so far, so the one "target " event expected below can come only from
    // the reset.
    round.clearEvents();

    // Count and pick for slot 0, a count alone for each of the others.
    seedGameRandom(11);
    // Four draws are used: two for slot 0 and one for each of the other two slots. The fifth is
    // kept to show that the generator stands exactly there after the press. Seeding again with the
    // same number replays the sequence.
    float r[5];
    for (float& v : r) v = randomFraction();
    seedGameRandom(11);
    press(kReset);
    EXPECT_EQ(randomFraction(), r[4]);
    // A fresh target gets 1 to 5 items, a redrawn one 1 to 4. A draw of 0.5, for example, gives 1
    // + 2 = 3.
    EXPECT_EQ(common::m_vfind[0][1], static_cast<int>(1.0f + r[0] * 4.0f));
    EXPECT_EQ(common::m_vfind[1], completed);
    EXPECT_EQ(common::m_vfind[2], emptied);
    EXPECT_EQ(round.eventsStarting("target ").size(), 1u);
    EXPECT_EQ(XSFindNum, 3);
    EXPECT_EQ(WuPinTiShi, -1);
    EXPECT_EQ(round.picture()->getChildByTag(GalleryLayer::kHintTag), nullptr);

    // Sparks over each of the three slots.
    std::vector<stage::Vec2> sparks;
    // Sparks appear over the completed and emptied slots too, although those are not redrawn. The
    // comparison also fixes their order, left to right at 160 apart.
    for (stage::Node* child : round.hud()->getChildren()) {
        if (dynamic_cast<stage::ParticleSystem*>(child) && child->getZOrder() == 4) {
            sparks.push_back(child->getPosition());
        }
    }
    EXPECT_EQ(sparks, (std::vector<stage::Vec2>{{100, 455}, {260, 455}, {420, 455}}));
}

TEST_F(Props, ResetIsNotAnnounced) {
    build(3, 1);
    game.step(100);  // the first targets' notice has come and gone
    ASSERT_EQ(layers<GameTiShi>(), 0);
    // The counters must be 0 beforehand, or finding them at 0 after the reset would prove nothing.
    ASSERT_EQ(std::vector<int>(m_iTiShiNum, m_iTiShiNum + 3), (std::vector<int>{0, 0, 0}));
    press(kReset);
    game.step(5);
    EXPECT_EQ(std::vector<int>(m_iTiShiNum, m_iTiShiNum + 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(layers<GameTiShi>(), 0);
    EXPECT_EQ(XSFindNum, 3);
}

TEST_F(Props, ResetStopsTheHintedItemsSwing) {
    HudRound::Picture picture = plentiful();
    picture.kinds = {{1}};
    picture.items = {{0, 300, 200}, {0, 500, 200}};
    build(1, 2, picture);
    // 901 points at place 1 in the list. That item must return to rotation 0, while its neighbour
    // keeps its 12 degrees.
    WuPinTiShi = 901;
    isLeft = false;
    press(kReset);
    EXPECT_EQ(common::m_vWuPin[1]->m_pSprite->getRotation(), 0);
    EXPECT_EQ(common::m_vWuPin[0]->m_pSprite->getRotation(), 12);  // not the hinted one
    EXPECT_TRUE(isLeft);
}

TEST_F(Props, GoldRoundCoversStayFullAndAUsedButtonStaysOff) {
    build(1, 8);
    game.step(100);
    // After 100 frames the time is still 900: in a gold round the cool-down does not count down,
    // yet the buttons stay enabled until they are used.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(prop_time[i], 900) << i;
        EXPECT_EQ(round.propCover(i)->getTextureRect().size.height, 44) << i;
        EXPECT_TRUE(round.propButton(i)->isEnabled()) << i;
    }
    press(kAlarm);
    press(kMagnifier);  // no slots: spent on nothing
    EXPECT_EQ(prop_num[kMagnifier], 1);
    EXPECT_EQ(WuPinTiShi, -1);
    // Longer than the 900 frames after which a used button would come back in an ordinary round.
    game.step(1000);
    EXPECT_FALSE(round.propButton(kAlarm)->isEnabled());
    EXPECT_FALSE(round.propButton(kMagnifier)->isEnabled());
    EXPECT_TRUE(round.propButton(kTrash)->isEnabled());
}

TEST_F(Props, DuringTheTutorialOnlyTheMagnifierWorksAndItEndsTheTutorial) {
    HudRound::Picture picture;
    picture.typeNum[7] = 5;
    picture.kinds = {{7}};
    picture.items = {{0, 1200, 200}};
    build(1, 1, picture, true);
    GameUI* hud = round.hud();
    // At steps 0 and 1 all four props are ignored; at step 2 the magnifier is left out of the loop
    // because it would work. The trash can must not even show its bubble.
    for (int step : {0, 1, 2}) {
        xinId = step;
        for (int prop : {kTrash, kAlarm, kReset}) press(prop);
        if (step < 2) press(kMagnifier);
    }
    EXPECT_EQ(std::vector<int>(prop_num, prop_num + 4), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(hud->getChildByTag(GameUI::kBubbleTag), nullptr);
    EXPECT_EQ(round.saves(), 0);
    EXPECT_NE(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);

    const int notices = layers<GameTiShi>();
    const int clock = common::m_iGameTime;
    // Pressed while its pulse has it enlarged, it comes back to its own size.
    hud->getChildByTag(GameUI::kPropMenuTagBase + kMagnifier)
        ->getChildByTag(GameUI::kPropButtonTagBase + kMagnifier)
        ->setScale(1.2f);
    press(kMagnifier);
    EXPECT_FLOAT_EQ(hud->getChildByTag(GameUI::kPropMenuTagBase + kMagnifier)
                        ->getChildByTag(GameUI::kPropButtonTagBase + kMagnifier)
                        ->getScale(),
                    1.0f);
    EXPECT_FALSE(xinshou);
    EXPECT_EQ(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    EXPECT_EQ(prop_num[kMagnifier], 1);
    EXPECT_EQ(WuPinTiShi, 900);
    EXPECT_EQ(round.picture()->getPositionX(), -800);
    EXPECT_GE(round.saves(), 1);
    // The clock was read before the press and is exactly 10 lower after 10 frames, so the round
    // runs on at once when the tutorial ends.
    game.step(10);
    EXPECT_EQ(layers<GameTiShi>(), notices);  // no announcement follows
    EXPECT_EQ(common::m_iGameTime, clock - 10);
}
