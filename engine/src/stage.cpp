// The stage: running scene, input queue and the fixed step.
#include "stage/stage.h"

#include <algorithm>
#include <vector>

#include "display.h"
#include "draw_order.h"
#include "node_runtime.h"
#include "screen_fit.h"
#include "stage/ref.h"
#include "stage/scene.h"
#include "stage/sprite_frame.h"
#include "stage/texture.h"
#include "stage/touch.h"
#include "stage_internal.h"
#include "step_lists.h"

namespace stage {

namespace {

// The back key queues here beside the touches so that a step handles both in the order they came;
// its point stays at the default and is not read.
struct QueuedInput {
    enum class Kind { Down, Move, Up, Back } kind;
    Vec2 point;
};

struct StageState {
    Size design{800, 480};
    float minWidth = 800, maxWidth = 800;  // the widths the window's shape may give
    double interval = 1.0 / 60.0;
    RefPtr<Scene> running;
    RefPtr<Scene> pending;
    uint64_t steps = 0;
    bool loopRunning = true;
    bool ending = false;
    bool renderEnabled = true;
    int lastDrawCalls = 0;
    std::vector<QueuedInput> input;
    // A member and not a local, so that swapping it with `input` hands the same two buffers back
    // and forth and their storage is reused.
    std::vector<QueuedInput> inputInHand;  // the step's input while it is dispatched
    std::vector<RefPtr<Node>> stepNodes;   // the nodes a pass of the step visits
    bool stepping = false;                 // within runStageStep, before its end hooks
    std::vector<std::pair<int, std::function<void()>>> hooks, endHooks;
    // Both hook lists draw from this one counter, so an id names one hook in either list. close()
    // leaves it running on, and an id from before does not come to name a later hook.
    int nextHookId = 1;
    std::function<void(Scene*)> sceneListener;
};

StageState& state() {
    static StageState s;
    return s;
}

// The caller sets `running` first, so onEnter and the listener already see this scene as the
// running one.
void enterScene(Scene* scene) {
    // The scene is drawn and touched in the design size it was built for.
    display::setDesignSize(scene->getDesignSize());
    scene->onEnter();
    if (state().sceneListener) state().sceneListener(scene);
}

// `pending` is cleared before any scene callback runs, so a replaceScene made in onExit or onEnter
// is stored for the next step. While the old scene exits, getRunningScene already gives the new
// one.
void applyPendingScene() {
    auto& s = state();
    if (!s.pending) return;
    RefPtr<Scene> old = s.running;
    s.running = s.pending;
    s.pending.reset();
    if (old) {
        old->onExit();
        old->cleanup();
        old.reset();  // freed before the new scene enters, unless someone keeps it
    }
    enterScene(s.running.get());
}

// The back key goes to the topmost running layer that takes keys.
void deliverBackKey() {
    // Later nodes are drawn over earlier ones, so each match overwrites the one before and the
    // last left standing is the topmost.
    Layer* top = nullptr;
    forEachInDrawOrder(state().running.get(), [&](Node* n) {
        if (auto* layer = dynamic_cast<Layer*>(n);
            layer && layer->isKeypadEnabled() && layer->isRunning())
            top = layer;
    });
    if (!top) return;
    // Holds the layer through its own handler, which may remove it from the scene.
    RefPtr<Node> keep(top);
    top->keyBackClicked();
}

void dispatchInput() {
    auto& s = state();
    // Taken off the queue first: a touch handler may queue more, for the next step.
    std::vector<QueuedInput>& input = s.inputInHand;
    input.swap(s.input);
    auto& touches = TouchDispatcher::instance();
    for (const QueuedInput& in : input) {
        switch (in.kind) {
            case QueuedInput::Kind::Down:
                touches.touchBegan(in.point);
                break;
            case QueuedInput::Kind::Move:
                touches.touchMoved(in.point);
                break;
            case QueuedInput::Kind::Up:
                touches.touchEnded(in.point);
                break;
            case QueuedInput::Kind::Back:
                deliverBackKey();
                break;
        }
    }
    // Without this the next swap would put the handled events back in the queue, to be dispatched
    // a second time. The emptied buffer keeps its storage.
    input.clear();
}

// Runs each hook of a copy of the list, skipping one that an earlier hook removed.
void runHooks(const std::vector<std::pair<int, std::function<void()>>>& list) {
    if (list.empty()) return;
    // The copy keeps the loop and the function being run valid while hooks add or remove entries;
    // `list` is the live one, looked at again before each call. With hooks 1, 2, 3 where 1 removes
    // 2, the copy still holds 2 but the lookup fails, so 1 and 3 run. A hook added meanwhile waits
    // for the next run.
    const auto copy = list;
    for (auto& [id, fn] : copy) {
        // A plain variable, since a lambda cannot capture a structured binding before C++20.
        const int hookId = id;
        if (std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.first == hookId; }))
            fn();
    }
}

void renderScene(RenderContext& ctx) {
    if (Scene* scene = state().running.get()) scene->visit(ctx, Transform::identity());
}

}  // namespace

// The height stays fixed and only the width follows the window. When there is no output size to go
// by, the design size is returned as it was.
Size adoptWindowShape() {
    auto& s = state();
    int w = 0, h = 0;
    if (display::outputSize(w, h))
        s.design.width = widthForShape(w, h, s.design.height, s.minWidth, s.maxWidth);
    return s.design;
}

uint64_t currentStepNumber() {
    return state().steps;
}

// While the loop is stopped this returns before counting, so queued input and a pending scene wait
// for the first step after startLoop. A stopLoop made during a step lets that step finish.
void runStageStep(bool render) {
    auto& s = state();
    if (!s.loopRunning) return;
    ++s.steps;
    s.stepping = true;
    applyPendingScene();
    dispatchInput();
    runHooks(s.hooks);

    // Each pass takes its nodes when it starts, in drawing order: a node added during a
    // pass waits for the next step, one removed meanwhile is no longer running.
    const float dt = float(s.interval);
    std::vector<RefPtr<Node>>& nodes = s.stepNodes;
    step_lists::withWork(s.running.get(), nodes);
    for (auto& node : nodes)
        if (node->isRunning()) NodeRuntimeAccess::runScheduledCalls(*node, dt);
    step_lists::withWork(s.running.get(), nodes);
    for (auto& node : nodes)
        if (node->isRunning()) NodeRuntimeAccess::stepActions(*node, s.steps);
    step_lists::withDraw(s.running.get(), nodes);
    for (auto& node : nodes)
        if (node->isRunning()) step_lists::callDraw(*node);
    // Lets go of the nodes, so that one removed during the step is not kept alive by this list
    // until the next.
    nodes.clear();

    if (render && display::isOpen()) s.lastDrawCalls = display::drawFrame(renderScene);
    // Objects left to the pool during the step last through the drawing and go here, so an end
    // hook cannot count on one that nobody else holds.
    AutoreleasePool::drain();
    s.stepping = false;
    runHooks(s.endHooks);
}

Stage& Stage::instance() {
    static Stage stage;
    return stage;
}

bool Stage::open(const StageConfig& config) {
    if (!display::open(config, state().design)) return false;
    // A positive scale in the configuration wins; otherwise it follows the screen's density, asked
    // for only once the display is open.
    const int scale =
        config.pictureScale > 0 ? config.pictureScale : pictureScaleFor(display::pixelsPerPoint());
    TextureCache::instance().setPictureScale(scale);
    return true;
}

bool Stage::isOpen() const {
    return display::isOpen();
}

// The running scene leaves first, then its listeners and caches, and the display last. The pool is
// drained once for what the scene let go and again for what emptying the caches released. The
// design size, its width range and the frame interval are kept for a later open.
void Stage::close() {
    auto& s = state();
    if (s.running) {
        RefPtr<Scene> old = s.running;
        s.running.reset();
        old->onExit();
        old->cleanup();
    }
    s.pending.reset();
    s.input.clear();
    s.hooks.clear();
    s.endHooks.clear();
    s.sceneListener = nullptr;
    TouchDispatcher::instance().removeAllDelegates();
    TouchDispatcher::instance().setDispatchEnabled(true);
    AutoreleasePool::drain();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    AutoreleasePool::drain();
    display::close();
    s.steps = 0;
    s.loopRunning = true;
    s.ending = false;
    s.renderEnabled = true;
    s.lastDrawCalls = 0;
}

// A maximum below the minimum is raised to it: 800 and 600 give a fixed width of 800. The width
// starts at the minimum until adoptWindowShape works it out. A running scene keeps its own design
// size on the display.
void Stage::setDesignResolution(float minWidth, float height, float maxWidth) {
    auto& s = state();
    s.minWidth = minWidth;
    s.maxWidth = std::max(minWidth, maxWidth);
    s.design = Size(minWidth, height);
    if (!s.running) display::setDesignSize(s.design);
}

void Stage::setDesignResolution(float width, float height) {
    setDesignResolution(width, height, width);
}

float Stage::getMinDesignWidth() const {
    return state().minWidth;
}

float Stage::getMaxDesignWidth() const {
    return state().maxWidth;
}

Size Stage::getWinSize() const {
    return state().design;
}

// Zero, negative and NaN intervals fail the comparison and leave the old one in place.
void Stage::setFrameInterval(double seconds) {
    if (seconds > 0) state().interval = seconds;
}

double Stage::getFrameInterval() const {
    return state().interval;
}

// The first scene enters at once, within this call; with one already running the change waits for
// the next step.
void Stage::runWithScene(Scene* scene) {
    if (!scene) return;
    auto& s = state();
    if (s.running) {
        replaceScene(scene);
        return;
    }
    s.running = scene;
    enterScene(scene);
}

// The last call before a step wins. With A running, asking for B and then for A drops B, and A
// stays without leaving or entering again.
void Stage::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!state().running) {
        runWithScene(scene);
        return;
    }
    // Replacing the running scene by itself changes nothing.
    state().pending = scene == state().running.get() ? nullptr : scene;
}

Scene* Stage::getRunningScene() const {
    return state().running.get();
}

void Stage::step() {
    runStageStep(state().renderEnabled);
}

uint64_t Stage::getStepCount() const {
    return state().steps;
}

void Stage::stopLoop() {
    state().loopRunning = false;
}
void Stage::startLoop() {
    state().loopRunning = true;
}
bool Stage::isLoopRunning() const {
    return state().loopRunning;
}

// Only raises a flag for isEnding to report; steps go on running.
void Stage::end() {
    state().ending = true;
}
bool Stage::isEnding() const {
    return state().ending;
}

void Stage::setRenderEnabled(bool enabled) {
    state().renderEnabled = enabled;
}
bool Stage::isRenderEnabled() const {
    return state().renderEnabled;
}
int Stage::getLastDrawCalls() const {
    return state().lastDrawCalls;
}
void Stage::setDrawCaching(bool enabled) {
    display::setKeepFrames(enabled);
}
bool Stage::isDrawCaching() const {
    return display::keepsFrames();
}
uint64_t Stage::getPresentedFrames() const {
    return display::presentedFrames();
}

// Draws the scene as it stands, without running a step.
bool Stage::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    return display::drawAndRead(renderScene, rgba, width, height);
}

bool Stage::saveFrame(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return false;
    return display::savePng(rgba, w, h, pngPath);
}

void Stage::queueTouchDown(Vec2 p) {
    state().input.push_back({QueuedInput::Kind::Down, p});
}
void Stage::queueTouchMove(Vec2 p) {
    state().input.push_back({QueuedInput::Kind::Move, p});
}
void Stage::queueTouchUp(Vec2 p) {
    state().input.push_back({QueuedInput::Kind::Up, p});
}
void Stage::queueBackKey() {
    state().input.push_back({QueuedInput::Kind::Back, {}});
}

Vec2 Stage::windowToDesign(float px, float py) const {
    return display::windowToDesign(px, py, state().design);
}

int Stage::addStepHook(std::function<void()> fn) {
    const int id = state().nextHookId++;
    state().hooks.emplace_back(id, std::move(fn));
    return id;
}

// One added earlier in a step already runs at the end of that same step.
int Stage::addStepEndHook(std::function<void()> fn) {
    const int id = state().nextHookId++;
    state().endHooks.emplace_back(id, std::move(fn));
    return id;
}

// May be called from a hook, even to remove itself, since runHooks works on a copy. An unknown id
// removes nothing.
void Stage::removeStepHook(int id) {
    for (auto* hooks : {&state().hooks, &state().endHooks})
        hooks->erase(std::remove_if(hooks->begin(), hooks->end(),
                                    [&](const auto& h) { return h.first == id; }),
                     hooks->end());
}

bool Stage::isStepping() const {
    return state().stepping;
}

void Stage::setSceneListener(std::function<void(Scene*)> fn) {
    state().sceneListener = std::move(fn);
}

}  // namespace stage
