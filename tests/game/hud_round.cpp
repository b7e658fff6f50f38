/*
 * A build fills the global round state in a fixed order: the setup layer is created first, then
 * the item lists, counts and timers are overwritten with the test's data, and only then is the HUD
 * created on top of them. The scene is handed to the stage last and shows from the next step. The
 * readers find the HUD's nodes by tag path, while two listeners gather event lines and count saves
 * until the destructor unhooks them.
 */
#include "hud_round.h"

#include "content/WuPin.h"
#include "round/GamePlay.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

HudRound::~HudRound() {
    if (m_listener >= 0) GameEvents::removeListener(m_listener);
    // Both listeners capture this, so they are unhooked before anything else is torn down; a save
    // asked for during the step below would otherwise still reach this object.
    common::saveRequestListener = {};
    // Let the round leave the stage before its records go.
    stage::Stage::instance().replaceScene(stage::Scene::create());
    m_game.step();
    releaseItems();
}

// Gives back the one reference per entry that build() took with retain(), then empties the lists
// so that no released pointer stays in them.
void HudRound::releaseItems() {
    for (WuPinObject* item : common::m_vWuPin) item->release();
    common::m_vWuPin.clear();
    for (AllWuPin* kind : common::m_vAllWuPin) kind->release();
    common::m_vAllWuPin.clear();
}

std::vector<std::string> HudRound::names() {
    std::vector<std::string> out;
    for (int i = 0; i < 86; ++i) out.push_back("类别" + std::to_string(i));
    return out;
}

void HudRound::build(int chapter, int round, const Picture& picture,
                     const std::function<void()>& beforeHud) {
    // Registered on the first build only. With several builds on one object, events and saves keep
    // adding up instead of being counted twice.
    if (m_listener < 0) {
        m_listener =
            GameEvents::addListener([this](const std::string& line) { m_events.push_back(line); });
        common::saveRequestListener = [this](common::SaveUrgency) { ++m_saves; };
    }
    RoundId = chapter;
    roundxiao = round;
    stage::Scene* scene = stage::Scene::create();
    scene->setName(GamePlay::kSceneName);
    scene->addChild(GamePlay::create(), 0, GamePlay::kTag);

    // What the picture's building leaves behind.
    stage::Layer* stand_in = stage::Layer::create();
    stand_in->setContentSize({2320, 480});
    scene->addChild(stand_in, 0, 1);
    // Comes after GamePlay::create(), so whatever is in the lists by then gives way to the test's
    // own kinds and items.
    releaseItems();
    for (const std::vector<int>& categories : picture.kinds) {
        AllWuPin* kind = AllWuPin::create();
        kind->retain();
        kind->m_vCategories = categories;
        common::m_vAllWuPin.push_back(kind);
    }
    int id = 900;
    for (const Item& placed : picture.items) {
        WuPinObject* item = WuPinObject::create();
        item->retain();
        item->m_iKind = placed.kind;
        item->m_iId = id++;
        item->m_pos = {placed.x, placed.y};
        item->m_fWidth = item->m_fHeight = 40;
        item->m_pSprite = stage::Sprite::create();
        item->m_pSprite->setPosition(item->m_pos);
        item->m_pSprite->setRotation(12);
        stand_in->addChild(item->m_pSprite, 1);
        common::m_vWuPin.push_back(item);
    }
    common::m_vTypeNum = picture.typeNum;
    common::m_vInfoName = names();
    for (std::vector<int>& slot : common::m_vfind) slot = {-1, 0};
    // With game_tsgk set, a level of 2 and a factor of 1 give 900 - 60 * 2 * 1 = 780 for each of
    // the four props; otherwise each gets 1.
    for (int n = 0; n < 4; ++n) prop_time[n] = game_tsgk ? 900 - 60 * jn_level[7] * jn_xs[7] : 1;
    WuPinTiShi = -1;
    isLeft = true;
    dianPic = -1;
    isKeBen = 0;

    // Runs after the assignments above and before the HUD exists, so a test can override any of
    // them and the HUD is created on the changed values.
    if (beforeHud) beforeHud();
    scene->addChild(GameUI::create(), 0, GameUI::kTag);
    stage::Stage::instance().replaceScene(scene);
}

GameUI* HudRound::hud() const {
    return m_game.find<GameUI>({GameUI::kTag});
}

stage::Node* HudRound::picture() const {
    return m_game.node({1});
}

stage::MenuItem* HudRound::propButton(int prop) const {
    return m_game.find<stage::MenuItem>(
        {GameUI::kTag, GameUI::kPropMenuTagBase + prop, GameUI::kPropButtonTagBase + prop});
}

// Needs the HUD on the stage. The exact float comparison works because the places are whole
// numbers: 42 for prop 0, 142 for prop 1. Null means no cover is there.
stage::Sprite* HudRound::propCover(int prop) const {
    // The covers are the HUD's only sprites anchored at their bottom centre at y = 2.
    for (stage::Node* child : hud()->getChildren()) {
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        if (sprite && child->getPosition() == stage::Vec2(100.0f * prop + 42, 2) &&
            child->getAnchorPoint() == stage::Vec2(0.5f, 0)) {
            return sprite;
        }
    }
    return nullptr;
}

std::string HudRound::number(int tag) const {
    auto* label = m_game.find<stage::AtlasLabel>({GameUI::kTag, tag});
    return label ? label->getString() : "<none>";
}

void HudRound::pressProp(int prop) {
    m_game.tap(100.0f * prop + 42, 25);
}

std::vector<std::string> HudRound::eventsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : m_events) {
        // rfind with position 0 can match only at the start of the line, so this is a plain prefix
        // test.
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}
