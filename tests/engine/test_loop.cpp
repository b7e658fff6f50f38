// The fixed-step loop: real time to steps, stopping and restarting, scene changes, step
// hooks, and a whole headless application run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame_clock.h"
#include "headless_stage.h"
#include "stage/action.h"
#include "stage/application.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/stage.h"

using namespace stage;
using test_support::runSteps;

// Feeds made-up times to the clock that turns seconds into steps of a sixtieth of a second, then
// runs the stage loop and whole applications on such steps without a window. The clock tests wait
// for nothing, as time is just a number passed in. The loop tests step a stage that their fixture
// opens and closes, while tests that call Application::run leave that to it. The stage is one
// shared object, so a test has to leave it closed for the next one.
TEST(FrameClock, SixtyStepsPerSecondWhateverTheDisplayRate) {
    for (int hz : {30, 50, 60, 75, 120, 144, 165, 240, 360}) {
        FrameClock clock;
        int steps = 0, mostInOneFrame = 0;
        for (int frame = 0; frame < hz * 10; ++frame) {
            // Most of these fractions have no exact binary form, yet ten seconds of them must add
            // up to exactly 600 steps: rounding may not swallow the last one.
            const int n = clock.advance(1.0 / hz);
            steps += n;
            mostInOneFrame = std::max(mostInOneFrame, n);
        }
        EXPECT_EQ(steps, 600) << hz << " Hz for 10 s";
        // The bound is 60 / hz rounded up: 2 steps in a frame at 30 or 50 Hz, 1 from 60 Hz on.
        // More would mean that steps bunch up.
        EXPECT_LE(mostInOneFrame, (60 + hz - 1) / hz) << hz << " Hz";
    }
}

TEST(FrameClock, UnevenFramesAddUpAndAStallIsNotReplayed) {
    FrameClock clock;
    int steps = 0;
    // Frames jitter between 5 and 11 ms: over 1.6 s still 96 steps.
    for (int i = 0; i < 200; ++i) steps += clock.advance(i % 2 ? 0.005 : 0.011);
    // 100 x 5 ms and 100 x 11 ms make 1.6 s, which is 96 sixtieths with nothing over, so hardly
    // any time is carried into the stall that follows.
    EXPECT_EQ(steps, 96);
    // Played back in full, 3 s would be 180 steps.
    EXPECT_EQ(clock.advance(3.0), 5);    // a 3 s stall runs at most five steps...
    EXPECT_EQ(clock.advance(0.001), 0);  // ...and drops the rest
    EXPECT_EQ(clock.advance(-1.0), 0);   // a clock going back changes nothing
}

TEST(FrameClock, AnIdleLoopSleepsUntilTheNextStepIsDue) {
    struct Case {
        double elapsed;  // since the clock started
        int steps, waitMs;
    };
    // The wait is in whole milliseconds, rounded down so that a sleep does not pass the due time.
    // At 0.030 s one step has run, the next is due at 33.3 ms, and the 3.3 ms left become 3.
    const Case cases[] = {
        {0.0, 0, 16},       // a whole step to go
        {0.010, 0, 6},      // 6.7 ms left: a 6 ms sleep wakes before it is due
        {0.0166, 0, 0},     // under a millisecond left
        {1.0 / 60, 1, 16},  // a step ran: the next is a step away
        {0.030, 1, 3},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        EXPECT_EQ(clock.advance(c.elapsed), c.steps) << c.elapsed;
        EXPECT_EQ(clock.millisecondsToNextStep(), c.waitMs) << c.elapsed;
    }
    // A loop that sleeps that long (waking a little late, as sleeps do) runs every step on
    // time and wakes about once a step, not once a millisecond.
    FrameClock clock;
    int steps = 0, wakes = 0;
    double late = 0;
    for (double t = 0; t < 2.0; ++wakes) {
        // Under a millisecond before a step the clock answers 0; sleeping at least 1 ms keeps the
        // loop from spinning, at the price of waking slightly past the due time.
        const int wait = std::max(1, clock.millisecondsToNextStep());
        t += wait / 1000.0 + 0.0003;
        const int n = clock.advance(wait / 1000.0 + 0.0003);
        steps += n;
        // Time still pending right after a step ran is how far the wake-up came behind the moment
        // that step was due.
        if (n > 0) late = std::max(late, clock.pending());
    }
    // Two seconds hold 120 steps; the last sleep may cross the end, hence the one step of
    // tolerance. Waking each millisecond would take about 2000 wakes, far above the limit of 360.
    EXPECT_NEAR(steps, 120, 1);
    EXPECT_LT(wakes, 3 * 120);
    EXPECT_LT(late, 0.0025);
}

namespace {
class LoopTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};
}  // namespace

TEST_F(LoopTest, StoppedLoopRunsNothingUntilStarted) {
    Scene* scene = test_support::runEmptyScene();
    Node* n = Node::create();
    scene->addChild(n);
    // 60 units in one second is one unit a step, so the position counts the steps that really ran:
    // 10, still 10 while stopped, then 20.
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    runSteps(10);
    Stage::instance().stopLoop();
    EXPECT_FALSE(Stage::instance().isLoopRunning());
    runSteps(10);
    EXPECT_EQ(Stage::instance().getStepCount(), 10u);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    Stage::instance().startLoop();
    runSteps(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20);
}

TEST_F(LoopTest, StepOrderIsInputHooksScheduledActionsDrawEndHooks) {
    struct Logger : Layer {
        std::vector<std::string>* log;
        bool touchBegan(Touch*) override {
            log->push_back("input");
            // Refusing the touch means no later move or end of it comes to this layer.
            return false;
        }
        void draw() override { log->push_back("draw"); }
    };
    std::vector<std::string> log;
    Scene* scene = test_support::runEmptyScene();
    auto* layer = new Logger();
    // The pointer has no value until here, so it is set before the layer joins the scene and its
    // callbacks can run.
    layer->log = &log;
    finishCreate(layer, layer->init());
    scene->addChild(layer);
    TouchDispatcher::instance().addTargetedDelegate(layer, 0, false);
    layer->schedule([&](float) { log.push_back("scheduled"); }, "s");
    // This action fires once and is then finished, so it is missing from the second step's log,
    // while the scheduled callback comes back in each step.
    layer->runAction(CallFuncN::create([&](Node*) { log.push_back("action"); }));
    auto stepping = [&](const char* what) {
        // The suffix tells the two kinds of hook apart: a step hook runs while the stage counts as
        // stepping, an end hook once the step is over.
        log.push_back(std::string(what) + (Stage::instance().isStepping() ? " in" : " out"));
    };
    const int hook = Stage::instance().addStepHook([&] { stepping("hook"); });
    const int endHook = Stage::instance().addStepEndHook([&] { stepping("end"); });
    // The touch is queued, not delivered at once, so it shows up as the first entry of the next
    // step, ahead of the hook.
    Stage::instance().queueTouchDown(Vec2(1, 1));
    Stage::instance().replaceScene(scene);  // the running scene itself: nothing changes
    runSteps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "hook in", "scheduled", "action", "draw",
                                             "end out"}));
    EXPECT_FALSE(Stage::instance().isStepping());
    Stage::instance().removeStepHook(hook);
    log.clear();
    runSteps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"scheduled", "draw", "end out"}));
    Stage::instance().removeStepHook(endHook);
    log.clear();
    runSteps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"scheduled", "draw"}));
}

TEST_F(LoopTest, ReplacedSceneLeavesAfterTheNewOneIsSetAndIsFreed) {
    struct Watched : Scene {
        std::vector<std::string>* log;
        std::string name;
        void onEnter() override {
            Scene::onEnter();
            log->push_back("enter " + name + " running " + runningName());
        }
        void onExit() override {
            log->push_back("exit " + name + " running " + runningName());
            Scene::onExit();
        }
        ~Watched() override { log->push_back("freed " + name); }
        static std::string runningName() {
            // The cast gives null both when no scene is running and when the running one is of
            // another type; either is logged as "none".
            auto* s = dynamic_cast<Watched*>(Stage::instance().getRunningScene());
            return s ? s->name : "none";
        }
    };
    std::vector<std::string> log;
    std::vector<std::string> heard;
    Stage::instance().setSceneListener(
        [&](Scene* s) { heard.push_back(static_cast<Watched*>(s)->name); });
    auto make = [&](std::string name) {
        auto* s = new Watched();
        s->log = &log;
        s->name = std::move(name);
        return finishCreate(s, s->init());
    };
    Stage::instance().runWithScene(make("one"));
    runSteps(1);
    Stage::instance().replaceScene(make("two"));
    runSteps(1);
    // The new scene is already the running one when the old one exits, and the old one is freed
    // before the new one enters. Code in onExit that asks for the running scene therefore gets its
    // successor.
    EXPECT_EQ(log, (std::vector<std::string>{"enter one running one", "exit one running two",
                                             "freed one", "enter two running two"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"one", "two"}));
    // Closed here and not left to TearDown, because the second scene's destructor writes to the
    // local log, which is gone by then. TearDown closes the stage once more, so closing has to
    // bear being repeated.
    test_support::closeHeadlessStage();
    EXPECT_EQ(log.back(), "freed two");
}

namespace {
struct CountingDelegate : ApplicationDelegate {
    bool applicationDidFinishLaunching() override {
        ++launched;
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create(Color4{10, 120, 200, 255}));
        // The callback holds a pointer to the delegate, so the delegate must outlive the scene.
        scene->schedule([this](float) { ++steps; }, "count");
        Stage::instance().runWithScene(scene);
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    bool launchSucceeds = true;
    int launched = 0, steps = 0, background = 0, foreground = 0;
};
}  // namespace

TEST(Application, HeadlessRunStopsAfterItsStepsAndSavesTheLastFrame) {
    CountingDelegate delegate;
    RunOptions options;
    options.stage.headless = true;
    options.maxSteps = 120;
    // A fresh folder, so a picture left by an earlier run cannot satisfy the check that the file
    // exists.
    options.shotPath = test_support::makeTempDir("app") + "/last.png";
    EXPECT_EQ(Application::run(delegate, options), 0);
    EXPECT_EQ(delegate.launched, 1);
    EXPECT_EQ(delegate.steps, 120);
    EXPECT_TRUE(std::filesystem::exists(options.shotPath));
    EXPECT_GT(std::filesystem::file_size(options.shotPath), 100u);
    EXPECT_FALSE(Stage::instance().isOpen());  // closed for whoever comes next

    CountingDelegate failing;
    failing.launchSucceeds = false;
    EXPECT_NE(Application::run(failing, options), 0);
    // The failing delegate had already set up its scene and counter, so 0 shows that the loop was
    // not entered after the failed launch.
    EXPECT_EQ(failing.steps, 0);
}

TEST(Application, BackgroundStopsTheLoopOnceAndForegroundResumesIt) {
    test_support::openHeadlessStage();
    CountingDelegate delegate;
    Application::enterBackground(delegate);
    Application::enterBackground(delegate);  // minimise and the platform notice: one call
    EXPECT_EQ(delegate.background, 1);
    EXPECT_FALSE(Stage::instance().isLoopRunning());
    Application::enterForeground(delegate);
    Application::enterForeground(delegate);
    EXPECT_EQ(delegate.foreground, 1);
    EXPECT_TRUE(Stage::instance().isLoopRunning());
    test_support::closeHeadlessStage();
}

TEST(Application, EndingTheStageEndsTheRun) {
    struct Ender : CountingDelegate {
        bool applicationDidFinishLaunching() override {
            CountingDelegate::applicationDidFinishLaunching();
            Stage::instance().getRunningScene()->schedule(
                [this](float) {
                    // This relies on the counting callback, scheduled first, running before this
                    // one: steps is then 30 within the thirtieth step. The other way round, the
                    // run would stop at 31.
                    if (steps == 30) Stage::instance().end();
                },
                "end");
            return true;
        }
    } delegate;
    RunOptions options;
    options.stage.headless = true;
    // No step limit is set here, so it is the call to end that must bring the run back.
    EXPECT_EQ(Application::run(delegate, options), 0);
    EXPECT_EQ(delegate.steps, 30);
}

namespace {
// Pushes SDL events as the platform would, from inside a running application.
void pushFinger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    // SDL copies the event into its queue, so the local may go out of scope at once.
    SDL_PushEvent(&e);
}
void pushMouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}
void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
}  // namespace

TEST(Application, PlatformEventsBecomeTouchesBackKeysAndDelegateNotices) {
    struct Listener : Layer {
        std::vector<std::string>* log;
        // Claiming the touch is what makes its moves and its end arrive here as well.
        bool touchBegan(Touch* t) override { return note("began", t), true; }
        void touchMoved(Touch* t) override { note("moved", t); }
        void touchEnded(Touch* t) override { note("ended", t); }
        void touchCancelled(Touch* t) override { note("cancelled", t); }
        void keyBackClicked() override { log->push_back("back"); }
        void note(const char* what, Touch* t) {
            log->push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                           std::to_string(int(t->getLocation().y)));
        }
    };
    struct EventDelegate : CountingDelegate {
        std::vector<std::string> log;
        bool applicationDidFinishLaunching() override {
            CountingDelegate::applicationDidFinishLaunching();
            auto* layer = new Listener();
            layer->log = &log;
            finishCreate(layer, layer->init());
            layer->setKeypadEnabled(true);
            Stage::instance().getRunningScene()->addChild(layer);
            TouchDispatcher::instance().addTargetedDelegate(layer, 0, true);
            // Scheduled after the counter, so pushFor sees the number of the step now running.
            Stage::instance().getRunningScene()->schedule([this](float) { pushFor(steps); },
                                                          "events");
            return true;
        }
        // Events pushed during a step wait in SDL's queue until the application next reads it. The
        // groups are two steps apart, so each is handled before the next one is pushed, and the
        // limit of ten steps leaves time for the last.
        void pushFor(int step) {
            if (step == 2) {
                // One finger in normalised window coordinates (y down); a second finger
                // and the copies SDL makes of touches as mouse events (and of the mouse as
                // touches) are not a second touch.
                pushFinger(SDL_FINGERDOWN, 1, 7, 0.25f, 0.25f);
                pushMouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 200, 120);
                pushFinger(SDL_FINGERDOWN, 1, 8, 0.9f, 0.9f);
                pushFinger(SDL_FINGERMOTION, 1, 8, 0.8f, 0.8f);
                pushFinger(SDL_FINGERMOTION, 1, 7, 0.5f, 0.5f);
                pushFinger(SDL_FINGERUP, 1, 7, 0.5f, 0.5f);
                pushMouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 400, 240);
            } else if (step == 4) {
                // The mouse in window pixels of the 800 × 480 window.
                pushMouse(SDL_MOUSEBUTTONDOWN, 0, 400, 120);
                pushFinger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.25f);
                pushFinger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.25f);
                pushMouse(SDL_MOUSEBUTTONUP, 0, 600, 480);
                pushKey(SDLK_ESCAPE);
            } else if (step == 6) {
                pushWindow(SDL_WINDOWEVENT_MINIMIZED);
                pushWindow(SDL_WINDOWEVENT_RESTORED);
            }
        }
    } delegate;
    RunOptions options;
    options.stage.headless = true;
    options.maxSteps = 10;
    EXPECT_EQ(Application::run(delegate, options), 0);
    // Stage coordinates have y running up, so window positions are turned over: 0.25, 0.25 is
    // pixel 200, 120 of 800 x 480 and becomes 200, 480 - 120 = 360. The mouse released at 600, 480
    // ends at 600, 0. Six entries in all show that the second finger and the copied events left no
    // trace.
    EXPECT_EQ(delegate.log,
              (std::vector<std::string>{"began 200,360", "moved 400,240", "ended 400,240",
                                        "began 400,360", "ended 600,0", "back"}));
    EXPECT_EQ(delegate.background, 1);
    EXPECT_EQ(delegate.foreground, 1);
    EXPECT_EQ(delegate.steps, 10);  // minimised and restored within one frame
}
