// The fixed-step loop: real time to steps, stopping and restarting, scene changes, step
// hooks, and a whole headless application run.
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

TEST(FrameClock, SixtyStepsPerSecondWhateverTheDisplayRate) {
    for (int hz : {30, 50, 60, 75, 120, 144, 165, 240, 360}) {
        FrameClock clock;
        int steps = 0, mostInOneFrame = 0;
        for (int frame = 0; frame < hz * 10; ++frame) {
            const int n = clock.advance(1.0 / hz);
            steps += n;
            mostInOneFrame = std::max(mostInOneFrame, n);
        }
        EXPECT_EQ(steps, 600) << hz << " Hz for 10 s";
        EXPECT_LE(mostInOneFrame, (60 + hz - 1) / hz) << hz << " Hz";
    }
}

TEST(FrameClock, UnevenFramesAddUpAndAStallIsNotReplayed) {
    FrameClock clock;
    int steps = 0;
    // Frames jitter between 5 and 11 ms: over 1.6 s still 96 steps.
    for (int i = 0; i < 200; ++i) steps += clock.advance(i % 2 ? 0.005 : 0.011);
    EXPECT_EQ(steps, 96);
    EXPECT_EQ(clock.advance(3.0), 5);    // a 3 s stall runs at most five steps...
    EXPECT_EQ(clock.advance(0.001), 0);  // ...and drops the rest
    EXPECT_EQ(clock.advance(-1.0), 0);   // a clock going back changes nothing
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

TEST_F(LoopTest, StepOrderIsInputHooksScheduledActionsDraw) {
    struct Logger : Layer {
        std::vector<std::string>* log;
        bool touchBegan(Touch*) override {
            log->push_back("input");
            return false;
        }
        void draw() override { log->push_back("draw"); }
    };
    std::vector<std::string> log;
    Scene* scene = test_support::runEmptyScene();
    auto* layer = new Logger();
    layer->log = &log;
    finishCreate(layer, layer->init());
    scene->addChild(layer);
    TouchDispatcher::instance().addTargetedDelegate(layer, 0, false);
    layer->schedule([&](float) { log.push_back("scheduled"); }, "s");
    layer->runAction(CallFuncN::create([&](Node*) { log.push_back("action"); }));
    const int hook = Stage::instance().addStepHook([&] { log.push_back("hook"); });
    Stage::instance().queueTouchDown(Vec2(1, 1));
    Stage::instance().replaceScene(scene);  // the running scene itself: nothing changes
    runSteps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "hook", "scheduled", "action", "draw"}));
    Stage::instance().removeStepHook(hook);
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
    EXPECT_EQ(log, (std::vector<std::string>{"enter one running one", "exit one running two",
                                             "freed one", "enter two running two"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"one", "two"}));
    test_support::closeHeadlessStage();
    EXPECT_EQ(log.back(), "freed two");
}

namespace {
struct CountingDelegate : ApplicationDelegate {
    bool applicationDidFinishLaunching() override {
        ++launched;
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create(Color4{10, 120, 200, 255}));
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
                    if (steps == 30) Stage::instance().end();
                },
                "end");
            return true;
        }
    } delegate;
    RunOptions options;
    options.stage.headless = true;
    EXPECT_EQ(Application::run(delegate, options), 0);
    EXPECT_EQ(delegate.steps, 30);
}
