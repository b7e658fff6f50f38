// The pause layer over a running round: the round frozen, buying props, restarting, the skills
// screen and leaving through the confirmation.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "popover_test_support.h"
#include "round/GameTiShi.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GameExitMenu.h"
#include "screens/GameJiNeng.h"
#include "screens/GamePause.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/scroll_view.h"
#include "stage/transition.h"

using popover_test::numberText;
using popover_test::readSave;

namespace {

// Drives the pause layer by taps at fixed stage positions and checks the round's globals, the
// numbers shown, the sounds, the recorded events and the save file. The fixture starts a round,
// empties the recorder and opens the layer, so a test begins paused with just the opening event
// recorded. Resuming or restarting destroys the layer, and openPause must run again before the
// pause pointer is used. Game state 1 is a running round, 2 a paused one and 0 the menu.
constexpr float kResumeY = 420, kRestartY = 320, kSkillsY = 220, kLeaveY = 120;

class Pause : public ::testing::Test {
  protected:
    void SetUp() override {
        popover_test::startRound(game);  // with the tutorial done: it cannot be paused
        ASSERT_EQ(game_state, 1);
        // Drops the events of the round's start, so that the first one a test sees comes from
        // opening the layer.
        record.events.clear();
        openPause();
    }
    void openPause() {
        game.tap(770, 25);  // the HUD's pause button
        // Looked up at each opening, because closing the layer leaves the old pointer dangling.
        pause = game.find<GamePause>({GamePause::kTag});
        ASSERT_NE(pause, nullptr);
    }
    void pressMain(float y) { game.tap(95, y); }
    // The four buy buttons stand 128 apart: props 0 to 3 are at x 300, 428, 556 and 684.
    void pressBuy(int k) { game.tap(300 + 128.0f * k, 150); }
    stage::MenuItem* buyButton(int k) const {
        return dynamic_cast<stage::MenuItem*>(
            game.node({GamePause::kTag, GamePause::kBuyMenuTagBase + k, k}));
    }
    std::string shownCount(int k) const {
        return numberText(pause->getChildByTag(GamePause::kPropCountTagBase + k));
    }
    std::string shownGold() const { return numberText(pause->getChildByTag(GamePause::kGoldTag)); }
    std::string saveBytes() const {
        // Saves still waiting have to reach the file first, or the bytes read could be older than
        // the game's last save.
        common::flushSaves();
        std::ifstream file(game.savePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    GameHarness game;
    // Declared after the harness, so it is destroyed before it.
    popover_test::Recorder record;
    GamePause* pause = nullptr;
};

}  // namespace

TEST_F(Pause, FreezesTheRoundUntilResumeAndIgnoresTheBackKey) {
    EXPECT_EQ(game_state, 2);
    EXPECT_EQ(record.events, std::vector<std::string>{"screen pause"});
    // The round clock counts down, so a frozen round keeps this value and a resumed one falls
    // below it.
    const int clock = common::m_iGameTime;
    game.step(120);
    EXPECT_EQ(common::m_iGameTime, clock);

    game.clearSounds();
    game.back();
    game.back();
    // The same pointer shows that the back key did not swap the layer for a new one.
    EXPECT_EQ(game.find<GamePause>({GamePause::kTag}), pause);
    int pauseLayers = 0;
    // Each comparison adds 0 or 1, which counts the scene's direct children with tag 3.
    for (stage::Node* child : game.scene()->getChildren()) pauseLayers += child->getTag() == 3;
    EXPECT_EQ(pauseLayers, 1);
    EXPECT_EQ(game_state, 2);
    EXPECT_TRUE(game.sounds().empty());

    pressMain(kResumeY);
    EXPECT_EQ(game.node({GamePause::kTag}), nullptr);
    EXPECT_EQ(game_state, 1);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
    game.step(120);
    EXPECT_LT(common::m_iGameTime, clock);
}

TEST_F(Pause, BuyingStopsAtTheGoldOwnedAndAtNinetyNine) {
    // The prices are 50, 100, 80 and 50 gold for props 0 to 3, so the 98th magnifier takes 500
    // gold down to 420. The button goes dead with the purchase that reaches 99. A layer opened at
    // 99 still starts with it enabled, and the press is then refused with another sound, while too
    // little gold is refused silently.
    struct Case {
        const char* what;
        int prop, gold, owned;
        int goldAfter, ownedAfter;
        const char* sound;  // null: silence
        bool enabledAfter;
    } cases[] = {
        {"49 gold for a 50-gold prop", 0, 49, 2, 49, 2, nullptr, true},
        {"exactly 50 gold for the trash can", 0, 50, 2, 0, 3, "sound buyc.ogg", true},
        {"exactly 100 gold for the alarm clock", 1, 100, 2, 0, 3, "sound buyc.ogg", true},
        {"79 gold for the magnifier", 2, 79, 2, 79, 2, nullptr, true},
        {"exactly 50 gold for the reset", 3, 50, 2, 0, 3, "sound buyc.ogg", true},
        {"the 98th", 2, 500, 97, 420, 98, "sound buyc.ogg", true},
        {"the 99th", 2, 500, 98, 420, 99, "sound buyc.ogg", false},
        {"a press at 99", 3, 500, 99, 500, 99, "sound buys.ogg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Open the layer anew with these numbers, as the buttons are set up when it opens.
        pressMain(kResumeY);
        m_lgold = c.gold;
        prop_num[c.prop] = c.owned;
        // A refused purchase writes no save, so the file must already hold the case's numbers for
        // the readSave checks below to match.
        common::saveGameData(GameMenu::kSaveFile);
        openPause();
        EXPECT_TRUE(buyButton(c.prop)->isEnabled()) << "buy buttons start enabled";
        record.events.clear();
        // Reset after the save above, which would otherwise count as one made by the purchase.
        record.saves = 0;
        game.clearSounds();

        pressBuy(c.prop);
        EXPECT_EQ(m_lgold, c.goldAfter);
        EXPECT_EQ(prop_num[c.prop], c.ownedAfter);
        EXPECT_EQ(shownGold(), std::to_string(c.goldAfter));
        EXPECT_EQ(shownCount(c.prop), std::to_string(c.ownedAfter));
        EXPECT_EQ(buyButton(c.prop)->isEnabled(), c.enabledAfter);
        EXPECT_EQ(game.sounds(),
                  c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        // For a bought magnifier at 500 gold the one event reads "buy 2 420": the prop, then the
        // gold left.
        const bool bought = c.ownedAfter != c.owned;
        EXPECT_EQ(record.saves, bought ? 1 : 0);
        EXPECT_EQ(record.events, bought
                                     ? std::vector<std::string>{"buy " + std::to_string(c.prop) +
                                                                " " + std::to_string(c.goldAfter)}
                                     : std::vector<std::string>{});
        EXPECT_EQ(readSave().gold, c.goldAfter);
        EXPECT_EQ(readSave().props[c.prop], c.ownedAfter);
    }
}

TEST_F(Pause, CancellingTheLeaveDialogGivesEveryButtonBack) {
    game.clearSounds();
    pressMain(kLeaveY);
    ASSERT_NE(game.find<GameExitMenu>({GameExitMenu::kTag}), nullptr);
    EXPECT_EQ(record.events.back(), "screen leave");
    // Enough gold for the prop, so that a purchase failing below can only be due to the open
    // dialog.
    m_lgold = 1000;
    pressBuy(3);          // beside the dialog: nothing
    pressMain(kResumeY);  // nothing either
    EXPECT_EQ(prop_num[3], 2);
    EXPECT_NE(game.node({GamePause::kTag}), nullptr);
    game.back();  // the back key neither answers the dialog nor resumes under it
    EXPECT_NE(game.node({GameExitMenu::kTag}), nullptr);
    EXPECT_EQ(game_state, 2);

    game.tap(297, 175);  // cancel: no sound of its own
    EXPECT_EQ(game.node({GameExitMenu::kTag}), nullptr);
    // The one click is from the leave button; the blocked presses, the back key and cancel added
    // nothing.
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
    // The same press that did nothing under the dialog now buys, taking the count from 2 to 3.
    pressBuy(3);
    EXPECT_EQ(prop_num[3], 3);
    pressMain(kSkillsY);
    EXPECT_NE(game.find<GameJiNeng>({GameJiNeng::kTag}), nullptr);
    game.tap(30, 450);
    pressMain(kResumeY);
    EXPECT_EQ(game.node({GamePause::kTag}), nullptr);
    EXPECT_EQ(game_state, 1);
}

TEST_F(Pause, LeavingFadesToTheMenuAndSavesNothingOfTheRound) {
    // Taken before leaving, so that the whole file can be compared byte for byte at the end.
    const std::string before = saveBytes();
    const int savedGold = m_lgold;
    pressMain(kLeaveY);
    m_lgold += 300;  // gold the round would have paid: never saved
    game.clearSounds();
    game.tap(502, 175);
    game.step();  // the fade starts running
    EXPECT_EQ(game.sounds().front(), "sound click.ogg");
    // While the fade runs, the transition itself is the stage's scene, and the menu is reached
    // through getNextScene. After 80 more frames the menu has taken its place.
    auto* fade = dynamic_cast<stage::FadeTransition*>(game.scene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getNextScene()->getName(), "menu");
    game.step(80);
    EXPECT_EQ(game.scene()->getName(), "menu");
    EXPECT_EQ(game_state, 0);
    // The 300 gold added above existed in memory alone, so reading the save brings the old amount
    // back.
    EXPECT_EQ(m_lgold, savedGold);  // the menu reloaded the save
    EXPECT_EQ(saveBytes(), before);
    EXPECT_EQ(record.saves, 0);
}

TEST_F(Pause, RestartKeepsPropsAndGoldAndDealsTheRoundAgain) {
    m_lgold = 200;
    pressBuy(1);  // 100 gold
    ASSERT_EQ(prop_num[1], 3);
    pressMain(kResumeY);
    game.step(300);
    // The clock counts 60 to each unit of round_time. The 300 frames must use up more than 200 of
    // them, so that a clock left running by the restart would show.
    const int full = round_time * 60;
    ASSERT_LT(common::m_iGameTime, full - 200);
    openPause();
    // Marks the old HUD by name, as a new one could be created at the same address and a pointer
    // comparison would not tell them apart.
    game.node({GameUI::kTag})->setName("the old HUD");
    record.events.clear();

    pressMain(kRestartY);
    EXPECT_EQ(game.node({GamePause::kTag}), nullptr);
    EXPECT_EQ(game_state, 1);
    ASSERT_NE(game.find<GameUI>({GameUI::kTag}), nullptr);
    EXPECT_NE(game.node({GameUI::kTag})->getName(), "the old HUD");
    // Leaves room for up to two ticks between the new deal and this check.
    EXPECT_GE(common::m_iGameTime, full - 2);
    EXPECT_EQ(prop_num[1], 3);
    EXPECT_EQ(m_lgold, 100);
    ASSERT_FALSE(record.events.empty());
    // rfind with position 0 matches at the start alone, so this tests for a prefix: chapter 1,
    // round 2 was dealt again.
    EXPECT_EQ(record.events.front().rfind("round 1 2 ", 0), 0u) << record.events.front();
}

TEST_F(Pause, AnUpgradeFromThePauseLayerShowsItsGoldButKeepsTheClock) {
    m_lgold = 150;
    pressMain(kSkillsY);
    ASSERT_NE(game.find<GameJiNeng>({GameJiNeng::kTag}), nullptr);
    // The list is at its top (skill 10) from the first frame it is drawn.
    auto* list = game.find<stage::ScrollView>({GameJiNeng::kTag, GameJiNeng::kScrollViewTag});
    ASSERT_NE(list, nullptr);
    // The smallest offset shows the top of the list, since the container's y runs upwards.
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y);
    // The pause layer is kept and moved one screen height down while the skills are open, so its
    // pointer stays valid and it returns to 0 afterwards.
    EXPECT_FLOAT_EQ(pause->getPositionY(), -480);
    EXPECT_EQ(game_state, 2);
    const int clock = common::m_iGameTime;
    // Both values are kept because the upgrade could wrongly reach the running round in two ways:
    // through the time left or through the round's full length.
    const int roundClock = round_time;

    auto* skills = game.find<GameJiNeng>({GameJiNeng::kTag});
    game.tapNode(skills->upgradeButton(10));  // the round clock skill: from the next round on
    ASSERT_EQ(jn_level[10], 1);
    game.tap(30, 450);
    EXPECT_EQ(game.node({GameJiNeng::kTag}), nullptr);
    EXPECT_FLOAT_EQ(pause->getPositionY(), 0);
    // The upgrade cost 100 of the 150 gold, and the layer beneath has to show the rest without
    // being reopened.
    EXPECT_EQ(shownGold(), "50");
    EXPECT_EQ(game_state, 2);
    EXPECT_EQ(common::m_iGameTime, clock);
    EXPECT_EQ(round_time, roundClock);
}

// Leaves a round whose three targets are still being announced, then starts one with a single
// target. The announcement list is global, so entries left in it would appear as extra rows in the
// second notice.
TEST(PauseLeave, ANewRoundAnnouncesOnlyItsOwnTargetsAfterOneLeftDuringItsNotice) {
    GameHarness game;
    xinshou = false;
    game.startRound(3, 1);  // three slots, all announced at once
    game.step(5);
    ASSERT_NE(game.node({GameTiShi::kTag}), nullptr);
    game.tap(770, 25);  // pause, with the notice still up
    game.tap(95, kLeaveY);
    game.tap(502, 175);  // yes
    game.step(80);
    ASSERT_EQ(game.scene()->getName(), "menu");

    xinshou = false;        // the menu read the save again
    game.startRound(1, 2);  // one slot
    ASSERT_EQ(roundFindType, 1);
    // Slots 1 and 2 must be back at 0; the first round had filled all three.
    EXPECT_EQ(std::vector<int>(m_iTiShiNum, m_iTiShiNum + 3), (std::vector<int>{1, 0, 0}));
    game.step();
    auto* notice = game.find<GameTiShi>({GameTiShi::kTag});
    ASSERT_NE(notice, nullptr);
    // Each announced target has one label, so the labels' heights give both the number of rows and
    // their placing.
    std::vector<float> rows;
    for (stage::Node* child : notice->getChildren()) {
        if (dynamic_cast<stage::Label*>(child)) rows.push_back(child->getPositionY());
    }
    EXPECT_EQ(rows, std::vector<float>{210});  // one row, placed as the only one
}
