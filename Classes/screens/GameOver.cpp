/*
 * Shows the result of a round and pays its reward. init does the lasting work once: it pays the
 * gold, stamps a gold round's time, picks the buttons and saves. After that draw() only animates,
 * moving the reward into the shown total frame by frame, and hands over the challenge's find
 * count. RoundId 0 stands for the challenge, which has no stars, chapter plate or next round. The
 * button handlers then leave for the menu, rebuild a round in the running scene, or open the shop
 * or skills over this layer.
 */
#include "screens/GameOver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "round/GamePlay.h"
#include "save/common.h"
#include "screens/GameJiNeng.h"
#include "screens/GameMenu.h"
#include "screens/GameShop.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/System.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/MenuItemScale.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

constexpr float kW = 800, kH = 480;
constexpr stage::Color3 kTextColour{27, 27, 27};

// Index of round `round` of chapter `chapter` in the 45 per-round arrays, or -1 outside them.
int roundIndex(int chapter, int round) {
    // Both numbers count from 1: chapter 2 round 3 gives 17 and chapter 3 round 15 gives 44, the
    // last index. The challenge's chapter 0 gives -1.
    const int i = (chapter - 1) * 15 + round - 1;
    return chapter >= 1 && chapter <= 3 && i >= 0 && i < 45 ? i : -1;
}

stage::Label* text(const char* utf8) {
    stage::Label* label = stage::Label::create(a2u(utf8), "微软雅黑", 24);
    if (label) label->setColor(kTextColour);
    return label;
}

void playEffect(int sound) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[sound], false);
}

}  // namespace

GameOver* GameOver::create() {
    return stage::createObject<GameOver>();
}

GameOver::~GameOver() = default;

bool GameOver::passed() const {
    return gameOverStarNum > 0;
}

// The challenge pays 3 gold per find, so 12 finds give 36. Other rounds pay 50 per star, or 100 in
// a gold round, plus the value of skill 1: two stars in a gold round make 200 plus that value.
// init asks for this only after a pass.
int GameOver::reward() const {
    if (RoundId == 0) return 3 * m_iFindNum;
    const int stars = std::clamp(gameOverStarNum, 1, 3);
    const int base = (game_tsgk ? 100 : 50) * stars;
    return base + skillValue(1);
}

bool GameOver::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    const bool challenge = RoundId == 0;

    addScreenBackground(this, "gameoverbg.jpg");

    stage::MenuItemSprite* close =
        MenuItemScale::create("fh.png", "fh.png", this, &GameOver::CloseCallback);
    stage::MenuItemSprite* skills =
        MenuItemScale::create("jinengd.png", "jinengd.png", this, &GameOver::JiNeng);
    stage::MenuItemSprite* shop =
        MenuItemScale::create("shopd.png", "shopd.png", this, &GameOver::Shop);
    stage::MenuItemSprite* again =
        MenuItemScale::create("ocxksd.png", "ocxksd.png", this, &GameOver::againCallback);
    stage::MenuItemSprite* next =
        MenuItemScale::create("oxygd.png", "oxygd.png", this, &GameOver::gogoCallback);
    // Checked together before first use, as the lines below use all five even though no result
    // shows them all.
    if (!close || !skills || !shop || !again || !next) return false;
    close->setAnchorPoint({0, 1});
    close->setPosition(5, kH - 5);
    skills->setAnchorPoint({1, 1});
    skills->setPosition(kW - 5, kH - 20);
    shop->setAnchorPoint({1, 1});
    shop->setPosition(kW - 5, kH - 120);
    // While this is true, the button handlers below return without doing anything.
    m_bLocked = false;

    if (!challenge) addStars();

    again->setScale(0.7f);
    // Alone on the menu (the challenge, a lost round) it sits in the middle; beside the next
    // button otherwise.
    again->setPosition(challenge || !passed() ? kW / 2 : kW / 2 - 80, 50);

    stage::Sprite* title = nullptr;
    if (!passed()) {
        SoundManager::sharedSoundManager()->StopMusic();
        playEffect(12);  // unbited.ogg
        title = sheets->getGamePlayAniFrames("gamesb.png");
        if (title) title->setPosition(kW / 2, kH - 80);
    } else {
        if (challenge) {
            // Raised before the line is built, so a new record already appears in it.
            MaxFindNum = std::max(MaxFindNum, m_iFindNum);
            addChallengeLine();
            title = sheets->getGamePlayAniFrames("gameover.png");
            if (title) title->setPosition(kW / 2, kH - 150);
        } else {
            title = sheets->getGamePlayAniFrames("gamesl.png");
            if (title) title->setPosition(kW / 2, kH - 80);
        }
        // This pays the gold as well as showing it, so it must run once per result and ahead of
        // the save at the end of init.
        addGoldLine(reward());
        SoundManager::sharedSoundManager()->StopMusic();
        playEffect(11);  // the jingle, played as an effect
    }
    next->setScale(0.7f);

    if (game_tsgk) {
        const int i = roundIndex(RoundId, roundxiao);
        // Starts the cooling time in milliseconds. It is set whether the gold round was won or
        // lost.
        if (i >= 0) m_lTime[i] = System::currentTimeMillis();
        common::saveGame(common::SaveUrgency::AtOnce);
        // A gold round offers no replay, so the next button takes the middle that the again button
        // has elsewhere.
        next->setPosition(kW / 2, 50);
    } else {
        next->setPosition(kW / 2 + 80, 50);
        if (!challenge && passed() && nextGoldRoundCooling(System::currentTimeMillis())) {
            addCoolingMessage();
        }
    }

    if (!challenge) addChapterPlate();

    stage::Menu* menu = stage::Menu::create();
    menu->setPosition(0, 0);
    std::vector<stage::MenuItem*> items;
    // The challenge is tested first, then the gold round, so a lost gold round still gets the next
    // button, while a lost ordinary round gets only again. A button left out of the list is never
    // added to the menu.
    if (challenge) {
        items = {again, skills, shop, close};
    } else if (game_tsgk) {
        items = {next, skills, shop, close};
    } else if (passed()) {
        items = {again, next, skills, shop, close};
    } else {
        items = {again, skills, shop, close};
    }
    for (stage::MenuItem* item : items) menu->addItem(item);
    addChild(menu, 1, kMenuTag);

    if (title) addChild(title, 1);
    // The reward paid, the round's stars and a chapter it opened.
    common::saveGame(common::SaveUrgency::AtOnce);
    return true;
}

void GameOver::onEnter() {
    stage::Layer::onEnter();
    // Paired with showAgain in onExit; the two must stay together, or what is hidden here would
    // not be brought back by this layer.
    m_covered.hideBelow(this);
    GameEvents::report("screen result %s %d", passed() ? "win" : "lose", gameOverStarNum);
}

void GameOver::onExit() {
    m_covered.showAgain();
    stage::Layer::onExit();
}

// Builds one centred line from text and digit pieces. The widths are summed first because the
// start depends on them: a total of 300 starts at x 250. Pieces that could not be created are
// skipped in both loops.
void GameOver::addChallengeLine() {
    stage::Node* pieces[5] = {
        text("本次找到"), LabelAtlasNum::create(m_iFindNum, "numdj.png", 19, 17), text("个(记录"),
        LabelAtlasNum::create(MaxFindNum, "numdj.png", 19, 17), text("个)")};
    float total = 0;
    for (stage::Node* piece : pieces) {
        if (piece) total += piece->getContentSize().width;
    }
    float x = (kW - total) / 2;
    for (int i = 0; i < 5; ++i) {
        stage::Node* piece = pieces[i];
        if (!piece) continue;
        // Odd places hold the digit labels, set 5 lower than the text beside them.
        const bool number = i % 2 == 1;
        piece->setAnchorPoint({0, 1});
        piece->setPosition(x, number ? kH / 2 - 5 : kH / 2);
        addChild(piece, 2);
        x += piece->getContentSize().width + 2;
    }
}

void GameOver::addGoldLine(int amount) {
    // Taken before gainGold raises the total, so the count starts from the old amount. The gold is
    // fully paid from here on; the rest is display, and an early return below costs the player
    // nothing.
    m_iGoldShown = m_lgold;
    gainGold(amount);
    m_iRewardLeft = amount;
    // Aims at about 50 frames: 150 moves 3 a frame, 160 also moves 3 and ends with a single 1, and
    // 30 moves 1 a frame. The lower bound of 1 keeps small rewards moving.
    m_iCountStep = amount < 50 ? 1 : amount / 50;
    GameEvents::report("reward %d", amount);

    if (stage::Sprite* coin = ZwoptexUtils::getInstance()->getUiAniFrames("gold.png")) {
        coin->setPosition(kW / 2 - 55, 154);
        addChild(coin, 1);
    }
    stage::AtlasLabel* gold = LabelAtlasNum::create(m_iGoldShown, "numh.png", 19, 22);
    if (!gold) return;
    gold->setAnchorPoint({0, 1});
    gold->setPosition(kW / 2 - 30, 164);
    addChild(gold, 2, kGoldNumberTag);

    // ':' is the glyph after '9': the atlas draws it as a plus sign.
    stage::AtlasLabel* colon = stage::AtlasLabel::create(":", "numh.png", 19, 22, '0');
    if (!colon) return;
    // Uses the total with the reward already in it, so a total of up to three digits gets the
    // extra gap.
    const float shift = m_lgold <= 999 ? 50 : 0;
    colon->setAnchorPoint({0, 1});
    colon->setPosition(kW / 2 - 20 + gold->getContentSize().width + shift, 164);
    addChild(colon, 2, kColonTag);

    if (stage::AtlasLabel* left = LabelAtlasNum::create(m_iRewardLeft, "numh.png", 19, 22)) {
        left->setAnchorPoint({0, 1});
        left->setPosition(colon->getPositionX() + colon->getContentSize().width + 10, 164);
        addChild(left, 2, kRewardNumberTag);
    }
}

int64_t GameOver::nextRoundStamp() {
    // Round 15 of a chapter is followed by round 1 of the next; the last chapter's last round
    // by nothing.
    const int i = roundIndex(RoundId, roundxiao);
    // -1 reads as no stamp in nextGoldRoundCooling, so the last round never reports a cooling
    // successor.
    if (i < 0 || i + 1 >= 45) return -1;
    return m_lTime[i + 1];
}

bool GameOver::nextGoldRoundCooling(int64_t now) {
    const int64_t stamp = nextRoundStamp();
    // A stamp later than now (the clock was once ahead) has cooled down, as the round
    // select counts it.
    return stamp > 0 && stamp <= now && (now - stamp) / 1000 <= kCoolingSeconds;
}

void GameOver::addCoolingMessage() {
    const struct {
        const char* line;
        float x, y;
    } lines[] = {
        {"金币关卡冷却中，点", 670, 75}, {"击下一关直接跳过金", 670, 50}, {"币关卡。", 690, 25}};
    for (const auto& l : lines) {
        if (stage::Label* label = text(l.line)) {
            label->setAnchorPoint({0.5f, 0.5f});
            label->setPosition(l.x, l.y);
            addChild(label, 2);
        }
    }
}

void GameOver::addChapterPlate() {
    if (stage::Sprite* plate = ZwoptexUtils::getInstance()->getUiAniFrames("gkpz.png")) {
        plate->setPosition(150, kH - 33);
        addChild(plate, 1);
    }
    if (stage::AtlasLabel* chapter = LabelAtlasNum::create(RoundId, "numdj.png", 19, 17)) {
        chapter->setAnchorPoint({0, 0});
        chapter->setPosition(115, kH - 26);
        addChild(chapter, 2);
    }
    if (stage::AtlasLabel* round = LabelAtlasNum::create(roundxiao, "numdj.png", 19, 17)) {
        round->setAnchorPoint({0, 0.5f});
        round->setPosition(148, kH - 18);
        addChild(round, 2);
    }
}

void GameOver::draw() {
    // A lost ordinary round has no gold line, so there is nothing to count.
    if (passed() || RoundId == 0) countUp();
    if (getChildByTag(kUnlockOverlayTag)) addFirework();
    if (RoundId == 0 && m_iFindNum > 0) {
        ZwoptexUtils::getInstance()->GameJiFen(m_iFindNum);
        // Cleared so the finds are handed over once, not on every frame. It cannot happen earlier:
        // init still needs the count for the reward and the result line.
        m_iFindNum = 0;
    }
}

// Moves one step of the reward per frame. With 120 to pay and a step of 2, the reward reaches 0 on
// frame 60, and frame 61 takes the else branch and removes the colon and the emptied number.
void GameOver::countUp() {
    if (m_iRewardLeft > 0) {
        // What leaves the reward goes to the gold, so that the two shown numbers add up
        // to the new total on every frame (the last step takes only what is left).
        const int moved = std::min(m_iCountStep, m_iRewardLeft);
        m_iRewardLeft -= moved;
        m_iGoldShown = std::min(m_iGoldShown + moved, m_lgold);
        if (auto* left = dynamic_cast<stage::AtlasLabel*>(getChildByTag(kRewardNumberTag))) {
            left->setString(std::to_string(m_iRewardLeft));
        }
    } else {
        // Repeated on each later frame, so the number also follows changes made to m_lgold after
        // the count has ended.
        m_iGoldShown = m_lgold;
        removeChildByTag(kColonTag, true);
        removeChildByTag(kRewardNumberTag, true);
        common::saveGame();
    }
    if (auto* gold = dynamic_cast<stage::AtlasLabel*>(getChildByTag(kGoldNumberTag))) {
        gold->setString(std::to_string(m_iGoldShown));
    }
}

void GameOver::CloseCallback(stage::Ref*) {
    if (m_bLocked) return;
    playEffect(3);
    // Building the menu scene resets the globals and loads the save again, so the reward survives
    // through the save made in init.
    stage::Stage::instance().replaceScene(GameMenu::scene());
}

void GameOver::againCallback(stage::Ref*) {
    if (m_bLocked) return;
    playEffect(3);
    retain();  // the rebuild removes this layer while its menu is still on the call stack
    autorelease();
    // Set before the rebuild, as in gogoCallback, so the new round is built with this state in
    // place.
    game_state = 1;
    GamePlay::rebuildRoundInRunningScene();
}

void GameOver::gogoCallback(stage::Ref*) {
    if (m_bLocked) return;
    playEffect(3);
    // Must be tested first: the steps below would otherwise move on to a chapter 4.
    if (RoundId == 3 && roundxiao == 15) {
        stage::Stage::instance().replaceScene(GameMenu::scene());
        return;
    }
    // After an ordinary round 4 with round 5 still cooling, this goes to round 6. After a gold
    // round the skip is not considered.
    if (!game_tsgk && nextGoldRoundCooling(System::currentTimeMillis())) {
        roundxiao += 2;  // over the cooling gold round
    } else if (roundxiao == 15) {
        // Chapter 1 round 15 leads to chapter 2 round 1, the same order nextRoundStamp follows
        // through the array.
        roundxiao = 1;
        RoundId += 1;
    } else {
        roundxiao += 1;
    }
    // Holds this layer through the rebuild, for the reason given in againCallback.
    retain();
    autorelease();
    game_state = 1;
    GamePlay::rebuildRoundInRunningScene();
}

void GameOver::Shop(stage::Ref*) {
    if (m_bLocked) return;
    playEffect(3);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    // Moved out of view instead of removed: creating the result anew would run init again, and for
    // a passed ordinary round that would pay the reward a second time.
    if (stage::Node* result = scene->getChildByTag(kTag)) result->setPositionY(-kH);
    if (GameShop* shop = GameShop::create()) scene->addChild(shop, 0, GameShop::kTag);
}

void GameOver::JiNeng(stage::Ref*) {
    if (m_bLocked) return;
    playEffect(3);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    // Kept in the scene for the same reason as in Shop.
    if (stage::Node* result = scene->getChildByTag(kTag)) result->setPositionY(-kH);
    if (GameJiNeng* skills = GameJiNeng::create()) scene->addChild(skills, 0, GameJiNeng::kTag);
}
