#include "stage/transition.h"

#include <algorithm>

#include "stage/action.h"
#include "stage/render.h"
#include "stage/stage.h"
#include "stage/touch.h"

namespace stage {

namespace {
constexpr const char* kTickKey = "stage.transition.tick";
}

FadeTransition* FadeTransition::create(float seconds, Scene* next, Color3 color) {
    return createObject<FadeTransition>(seconds, next, color);
}

// The scene that runs when the transition is made is the one that fades out.
bool FadeTransition::init(float seconds, Scene* next, Color3 color) {
    if (!Scene::init() || !next) return false;
    setName(kSceneName);
    next_ = next;
    previous_ = Stage::instance().getRunningScene();
    color_ = color;
    steps_ = std::max(2, IntervalAction::stepsFor(seconds));
    elapsed_ = 0;
    return true;
}

// While the transition runs it is the running scene: the old scene has left the stage
// (its layers no longer take touches or keys) and the new one has not entered yet, so it
// enters exactly once, when the transition hands over to it.
void FadeTransition::onEnter() {
    Scene::onEnter();
    TouchDispatcher::instance().setDispatchEnabled(false);
    schedule(
        [this](float) {
            if (elapsed_ >= steps_) return;
            if (++elapsed_ == steps_) Stage::instance().replaceScene(next_.get());
        },
        kTickKey);
}

void FadeTransition::onExit() {
    unschedule(kTickKey);
    TouchDispatcher::instance().setDispatchEnabled(true);
    previous_.reset();
    Scene::onExit();
}

void FadeTransition::visit(RenderContext& ctx, const Transform& parentWorld) {
    const int half = steps_ / 2;
    const bool fadingOut = elapsed_ < half;
    Scene* shown = fadingOut ? previous_.get() : next_.get();
    // Cover: 0 → 1 over the first half, 1 → 0 over the second.
    const float cover = fadingOut ? float(elapsed_) / float(half)
                                  : 1.0f - float(elapsed_ - half) / float(steps_ - half);
    const float savedOpacity = ctx.opacity;
    const Color3 savedColor = ctx.color;
    if (shown) shown->visit(ctx, parentWorld);
    ctx.opacity = savedOpacity;
    ctx.color = savedColor;

    const Size win = Stage::instance().getWinSize();
    const Color4 c{color_.r, color_.g, color_.b,
                   uint8_t(std::clamp(cover, 0.0f, 1.0f) * 255.0f + 0.5f)};
    const Vertex quad[4] = {{parentWorld.apply(Vec2(0, 0)), c, 0, 1},
                            {parentWorld.apply(Vec2(win.width, 0)), c, 1, 1},
                            {parentWorld.apply(Vec2(0, win.height)), c, 0, 0},
                            {parentWorld.apply(Vec2(win.width, win.height)), c, 1, 0}};
    ctx.drawQuad(nullptr, quad, BlendFunc::alpha());
}

}  // namespace stage
