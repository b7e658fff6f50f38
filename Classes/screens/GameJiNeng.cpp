#include "screens/GameJiNeng.h"

#include <string>

#include "content/SkillTable.h"
#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "save/common.h"
#include "screens/Tags.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/MenuItemScale.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

constexpr float kW = 800, kH = 480;
constexpr float kListHeight = SkillTable::kSkillCount * GameJiNeng::kRowHeight;  // 1375

void addSprite(stage::Node* parent, stage::Sprite* sprite, stage::Vec2 at, int z,
               stage::Vec2 anchor = {0.5f, 0.5f}, int tag = stage::Node::kNoTag) {
    if (!sprite) return;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
}

void addText(stage::Node* parent, const char* text, float size, stage::Vec2 at, stage::Vec2 anchor,
             int tag = stage::Node::kNoTag) {
    if (stage::Label* label = stage::Label::create(a2u(text), "微软雅黑", size)) {
        label->setColor({27, 27, 27});
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label, 2, tag);
    }
}

void setNumber(stage::Node* node, int value) {
    if (auto* label = dynamic_cast<stage::AtlasLabel*>(node))
        label->setString(std::to_string(value));
}

}  // namespace

GameJiNeng* GameJiNeng::create() {
    return stage::createObject<GameJiNeng>();
}

GameJiNeng::~GameJiNeng() = default;

bool GameJiNeng::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addScreenBackground(this, "bj0.jpg");
    addSprite(this, sheets->getJiNengAniFrames("jdb.png"), {kW / 2 + 39, kH / 2}, 1);
    addSprite(this, sheets->getJiNengAniFrames("jrwjn.png"), {220, kH - 55}, 1);
    if (!addBackButton(this, kH - 5, &GameJiNeng::CloseCallback, kMenuTag)) return false;
    addSprite(this, sheets->getUiAniFrames("goldk.png"), {kW - 27, kH - 20}, 2, {1, 1});
    if (stage::AtlasLabel* gold = LabelAtlasNum::create(m_lgold, "numh.png", 19, 22)) {
        gold->setAnchorPoint({1, 1});
        gold->setPosition(kW - 39, kH - 36);
        addChild(gold, 2, kGoldTag);
    }

    // One row per skill, skill 0 at the bottom of the list.
    stage::Layer* rows = stage::Layer::create();
    rows->setContentSize({kW, kListHeight});
    for (int k = 0; k < SkillTable::kSkillCount; ++k) {
        const float y = kRowHeight * k;
        const int level = jn_level[k];
        if (k >= 1)
            addSprite(rows, sheets->getJiNengAniFrames("jxian.png"), {10, y + 40}, 0, {0, 1});
        addSprite(rows, sheets->getJiNengAniFrames(("jtb" + std::to_string(k) + ".png").c_str()),
                  {70, y + 60}, 0);
        for (int j = 0; j < SkillTable::kMaxLevel; ++j) {
            addSprite(rows, sheets->getJiNengAniFrames(j < level ? "rhx.png" : "rx.png"),
                      {140.0f + 38 * j, y + 40}, 1, {0.5f, 0.5f}, kLevelMarkTagBase + 5 * k + j);
        }
        stage::MenuItemSprite* upgrade =
            MenuItemScale::create("jsjd.png", "jsja.png", this, &GameJiNeng::sjCallback);
        if (!upgrade) return false;
        upgrade->setPosition(570, y + 65);
        upgrade->setEnabled(level < SkillTable::kMaxLevel);
        stage::Menu* upgradeMenu = stage::Menu::create();
        upgradeMenu->setPosition(0, 0);
        upgradeMenu->addItem(upgrade, 0, k);
        rows->addChild(upgradeMenu, 0);

        addText(rows, SkillTable::kName[k], 24, {215, y + 90}, {0.5f, 0.5f});
        addText(rows, SkillTable::kLine1[k], 22, {320, y + 95}, {0, 0.5f});
        addText(rows, SkillTable::kLine2[k], 22, {320, y + 60}, {0, 0.5f});
        if (level < SkillTable::kMaxLevel) {
            addText(rows, SkillTable::kPriceCaption, 22, {320, y + 25}, {0, 0.5f},
                    kPriceCaptionTagBase + k);
            if (stage::AtlasLabel* price = LabelAtlasNum::create(
                    SkillTable::upgradePrice(level + 1), "numx.png", 18, 16)) {
                price->setAnchorPoint({0, 0.5f});
                price->setPosition(425, y + 23);
                rows->addChild(price, 2, kPriceTagBase + k);
            }
        }
    }
    stage::ScrollView* list = stage::ScrollView::create({kW, 352}, rows);
    if (!list) return false;
    rows->setTag(kContainerTag);
    list->setScrollContentSize({kW, kListHeight});
    list->setDelegate(this);
    list->setPosition(107, 33);
    addChild(list, 3, kScrollViewTag);
    // The top, skills 10 and 9, set at once so that the list is in place before anything can draw
    // it or tap it (a script's tap in the very next step).
    list->setContentOffset({0, -1024});

    GameEvents::report("screen skills");
    return true;
}

void GameJiNeng::draw() {
    setNumber(getChildByTag(kGoldTag), m_lgold);
}

stage::Node* GameJiNeng::container() const {
    auto* list = dynamic_cast<stage::ScrollView*>(getChildByTag(kScrollViewTag));
    return list ? list->getContainer() : nullptr;
}

stage::MenuItem* GameJiNeng::upgradeButton(int k) const {
    stage::Node* rows = container();
    if (!rows) return nullptr;
    for (stage::Node* child : rows->getChildren()) {
        if (!dynamic_cast<stage::Menu*>(child)) continue;
        if (auto* item = dynamic_cast<stage::MenuItem*>(child->getChildByTag(k))) return item;
    }
    return nullptr;
}

void GameJiNeng::sjCallback(stage::Ref* sender) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    auto* button = dynamic_cast<stage::MenuItem*>(sender);
    if (!button) return;
    const int k = button->getTag();
    if (k < 0 || k >= SkillTable::kSkillCount) return;
    const int n = jn_level[k] + 1;
    const int price = SkillTable::upgradePrice(n);
    if (m_lgold < price) return;
    jn_level[k] = n;
    m_lgold -= price;

    setNumber(getChildByTag(kGoldTag), m_lgold);
    stage::Node* rows = container();
    if (rows) {
        if (auto* mark = dynamic_cast<stage::Sprite*>(
                rows->getChildByTag(kLevelMarkTagBase + 5 * k + n - 1))) {
            mark->setSpriteFrame("rhx.png");
        }
    }
    if (n >= SkillTable::kMaxLevel) {
        button->setEnabled(false);
        if (rows) {
            rows->removeChildByTag(kPriceTagBase + k, true);
            rows->removeChildByTag(kPriceCaptionTagBase + k, true);
        }
    } else if (rows) {
        setNumber(rows->getChildByTag(kPriceTagBase + k), SkillTable::upgradePrice(n + 1));
    }
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[15], false);
    GameEvents::report("upgrade %d %d %d", k, n, m_lgold);
    common::saveGame(common::SaveUrgency::AtOnce);
}

void GameJiNeng::CloseCallback(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    leaveFromOwnButton(this);
    stage::Node* screen = scene->getChildByTag(tags::kBaseScreen);
    if (!screen) return;
    screen->setPositionY(0);
    if (game_state == 2) setNumber(screen->getChildByTag(tags::kPauseGold), m_lgold);
}
