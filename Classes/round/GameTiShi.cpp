/*
 * Builds a notice that drops over the play scene, tells the player what to look for and then
 * leaves by itself. init reads the flags in m_iTiShiNum and the slots in common::m_vfind, so both
 * must be filled before create is called; a gold round uses neither. The closing action ends in
 * Callback, which hands a burst of sparks to the HUD and clears the flags.
 */
#include "round/GameTiShi.h"

#include <cstdio>

#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/action.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

constexpr const char* kFont = "微软雅黑";
constexpr float kFontSize = 24;
constexpr stage::Color3 kRed = {255, 0, 0};
constexpr float kRowHeight = 30;

}  // namespace

GameTiShi* GameTiShi::create() {
    return stage::createObject<GameTiShi>();
}

GameTiShi::~GameTiShi() = default;

bool GameTiShi::init() {
    if (!stage::Layer::init()) return false;
    const stage::Size win = stage::Stage::instance().getWinSize();
    const float w = win.width, h = win.height;

    if (stage::Sprite* clock = ZwoptexUtils::getInstance()->getGamePlayAniFrames("naozhong.png")) {
        clock->setPosition(w / 2, h / 2);
        addChild(clock, 0);
    }

    if (game_tsgk) {
        if (stage::Label* call = stage::Label::create(a2u("狂点金币"), kFont, kFontSize)) {
            call->setColor(kRed);
            call->setPosition(w / 2, h / 2 - 30);
            addChild(call, 2);
        }
    } else {
        int rows = 0;
        for (int flag : m_iTiShiNum) rows += flag == 1 ? 1 : 0;
        // The rows are centred on h/2 - 30: a single row sits there, two sit at h/2 - 15 and h/2 -
        // 45, three at h/2, h/2 - 30 and h/2 - 60.
        const float y0 = rows == 1 ? h / 2 - 30 : rows == 2 ? h / 2 - 15 : h / 2;
        // Counts the flagged slots passed so far, while s stays the slot's number: with flags 1,
        // 0, 1 slot 2 takes the second row.
        int row = 0;
        for (int s = 0; s < 3; ++s) {
            if (m_iTiShiNum[s] != 1) continue;
            const float y = y0 - kRowHeight * static_cast<float>(row++);
            // A flagged slot that holds nothing to find keeps its row empty.
            const std::vector<int>& slot = common::m_vfind[s];
            if (slot.size() < 2 || slot[1] <= 0) continue;
            const int category = slot[0];
            const bool named =
                category >= 0 && category < static_cast<int>(common::m_vInfoName.size());
            m_pNameLabel[s] = stage::Label::create(
                a2u(named ? common::m_vInfoName[category].c_str() : ""), kFont, kFontSize);
            if (m_pNameLabel[s]) {
                m_pNameLabel[s]->setColor(kRed);
                m_pNameLabel[s]->setPosition(w / 2 - 10, y);
                addChild(m_pNameLabel[s], 2);
            }
            const float nameWidth = m_pNameLabel[s] ? m_pNameLabel[s]->getContentSize().width : 0;
            char count[16];
            std::snprintf(count, sizeof count, ":%d", slot[1]);
            m_pCountLabel[s] = stage::AtlasLabel::create(count, "numwp.png", 17, 16);
            if (m_pCountLabel[s]) {
                m_pCountLabel[s]->setAnchorPoint({0, 0.5f});
                // Half the name's width right of its position is where a centred name ends, so the
                // count follows directly: a name 48 wide puts it at w/2 + 14.
                m_pCountLabel[s]->setPosition(w / 2 - 10 + nameWidth / 2, y);
                addChild(m_pCountLabel[s], 2);
            }
        }
    }

    // Down over the screen, a second on show, then away below it.
    setPosition(0, h);
    runAction(stage::Sequence::create({
        stage::MoveTo::create(0.2f, {0, 0}),
        stage::DelayTime::create(1),
        stage::MoveTo::create(0.3f, {0, -h}),
        stage::CallFuncN::create(this, &GameTiShi::Callback),
    }));
    return true;
}

void GameTiShi::Callback(stage::Node*) {
    const stage::Size win = stage::Stage::instance().getWinSize();
    stage::ParticleSystem* sparks = stage::ParticleSystem::create("penshe.plist");
    if (sparks) sparks->setPosition(win.width / 2 - 30, win.height / 2 + 30);
    // The notice takes itself away: the shop shares its tag.
    removeFromParent(true);
    // From here on only locals and globals are used, since the removal may have destroyed the
    // notice. Without a HUD the sparks are not added.
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    stage::Node* hud = scene ? scene->getChildByTag(GameUI::kTag) : nullptr;
    if (sparks && hud) hud->addChild(sparks, 2);
    m_iTiShiNum[0] = m_iTiShiNum[1] = m_iTiShiNum[2] = 0;
}
