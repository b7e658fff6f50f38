#include "round/GameEffect.h"

#include <algorithm>
#include <cstdio>

#include "content/ZwoptexUtils.h"
#include "round/GameUI.h"
#include "stage/action.h"
#include "stage/atlas_label.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

constexpr float kWaitSeconds = 0.2f;
constexpr float kRiseSeconds = 0.8f;
constexpr float kRise = 30;
// The room an effect over an item keeps to the HUD's bands and to the screen's sides.
constexpr float kEdgeMargin = 4;

// Waits, then fades out while rising; the icon's copy ends with the call-back.
stage::Sequence* riseAndFade(stage::FiniteTimeAction* then = nullptr) {
    std::vector<stage::FiniteTimeAction*> steps = {
        stage::DelayTime::create(kWaitSeconds),
        stage::Spawn::create({stage::FadeOut::create(kRiseSeconds),
                              stage::MoveBy::create(kRiseSeconds, {0, kRise})}),
    };
    if (then) steps.push_back(then);
    return stage::Sequence::create(steps);
}

}  // namespace

GameEffect* GameEffect::create() {
    return stage::createObject<GameEffect>();
}

GameEffect::~GameEffect() = default;

bool GameEffect::init() {
    return stage::Layer::init();
}

void GameEffect::setEffect(int type, int value, float x, float y) {
    const stage::Size win = stage::Stage::instance().getWinSize();
    const bool gold = type == kGold;
    const float lift = gold ? 30 : 0;

    char text[16];
    std::snprintf(text, sizeof text, ":%d", value);
    // The colon is the atlas's eleventh glyph, drawn in front of the number.
    stage::AtlasLabel* label =
        stage::AtlasLabel::create(text, type == kTimeLost ? "numcf.png" : "numgole.png", 20, 26);
    const char* iconFrame = gold ? "jin.png" : type == kTimeGained ? "miao.png" : "miaoh.png";
    stage::Sprite* icon = ZwoptexUtils::getInstance()->getGamePlayAniFrames(iconFrame);
    const float labelWidth = label ? label->getContentSize().width : 0;

    if (label) {
        label->setAnchorPoint({0, 0});
        label->setPosition(win.width / 2 - 50, win.height / 2 + lift);
        addChild(label, 0);
    }
    if (value == 30) {
        if (stage::ParticleSystem* sparks = stage::ParticleSystem::create("jiafen.plist")) {
            sparks->setPosition(win.width / 2, win.height / 2 + 15);
            addChild(sparks, 2);
        }
    }
    if (icon) {
        icon->setPosition(win.width / 2 - 50 + labelWidth, win.height / 2 + (gold ? 0 : -4) + lift);
    }
    if (x != 0) {
        // Over the item: the number ends at the point, the icon begins there; moved as a
        // whole, rise included, so that it stays on the screen and between the HUD's bands.
        const stage::Size iconSize = icon ? icon->getContentSize() : stage::Size{};
        const float labelHeight = label ? label->getContentSize().height : 0;
        const float height = std::max(labelHeight + 3, iconSize.height);
        x = std::clamp(x, kEdgeMargin + labelWidth, win.width - kEdgeMargin - iconSize.width);
        y = std::clamp(y, GameUI::kBottomBandHeight + kEdgeMargin,
                       win.height - GameUI::kTopBandHeight - kEdgeMargin - kRise - height);
        if (icon) icon->setPosition(x, y);
        if (label) label->setPosition(x - labelWidth, y + 3);
    }
    if (icon) {
        icon->setAnchorPoint({0, 0});
        addChild(icon, 0);
    }

    if (label) label->runAction(riseAndFade());
    if (icon) {
        icon->runAction(riseAndFade(stage::CallFuncN::create(this, &GameEffect::CallBack)));
    } else {
        // Without its icon the effect still ends on time.
        runAction(stage::Sequence::create({stage::DelayTime::create(kWaitSeconds + kRiseSeconds),
                                           stage::CallFuncN::create(this, &GameEffect::CallBack)}));
    }
    effectNum += 1;
}

stage::Rect GameEffect::area() const {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const stage::Node* child : getChildren()) {
        if (!dynamic_cast<const stage::Sprite*>(child)) continue;  // sparks are not the effect
        const stage::Rect box = child->getBoundingBox();
        minX = any ? std::min(minX, box.minX()) : box.minX();
        minY = any ? std::min(minY, box.minY()) : box.minY();
        maxX = any ? std::max(maxX, box.maxX()) : box.maxX();
        maxY = any ? std::max(maxY, box.maxY()) : box.maxY();
        any = true;
    }
    // The rise: from where it starts to 30 points higher (an action may have begun it).
    return any ? stage::Rect(minX, minY, maxX - minX, maxY - minY + kRise) : stage::Rect();
}

void GameEffect::CallBack(stage::Node*) {
    // The effect takes itself away: another effect, or another layer, may carry its tag.
    removeFromParent(true);
    effectNum -= 1;
}

GameEffect* GameEffect::show(int type, int value, float x, float y) {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    GameEffect* effect = create();
    if (!effect) return nullptr;
    effect->setEffect(type, value, x, y);
    effect->setTag(effectNum);
    if (scene) scene->addChild(effect, 0, effectNum);
    return effect;
}
