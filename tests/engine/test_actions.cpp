// Action timing in whole steps (the rules at the top of action.h) and what each does.
#include <gtest/gtest.h>

#include <vector>

#include "headless_stage.h"
#include "stage/action.h"
#include "stage/node.h"
#include "stage/scene.h"
#include "stage/stage.h"

using namespace stage;
using test_support::runSteps;

namespace {

// Gives each test a headless stage with drawing off, an empty scene and one node in it. Time moves
// only when a test calls runSteps, 60 steps to the second, so durations can be checked as exact
// differences between two readings of step().
class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        Stage::instance().setRenderEnabled(false);
        scene = test_support::runEmptyScene();
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { test_support::closeHeadlessStage(); }

    uint64_t step() const { return Stage::instance().getStepCount(); }

    // Steps until the node has no running action; returns the step that finished it.
    uint64_t stepUntilIdle(int limit = 1000) {
        // The limit ends the wait for an action that never finishes; the current step is returned
        // then too, so a test comparing it fails instead of hanging. An idle node takes no step at
        // all.
        for (int i = 0; i < limit && node->getNumberOfRunningActions() > 0; ++i) runSteps(1);
        return step();
    }

    // Plain pointers that hold no reference: the scene keeps the node alive while it is a child,
    // so a test that detaches the node needs a reference of its own.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace

TEST_F(ActionTest, StepsForDurationsRoundToWholeStepsOfAtLeastOne) {
    // Seconds times 60, rounded: 0.0292 s is 1.75 steps and becomes 2, where truncating would give
    // 1. 0.004 s is 0.24 steps and would round to 0, but is raised to the minimum of 1.
    const std::pair<float, int> cases[] = {{0.7f, 42},  {0.5f, 30},   {1.0f / 60, 1}, {0.0f, 1},
                                           {0.004f, 1}, {0.0125f, 1}, {0.0292f, 2},   {2.0f, 120}};
    for (auto [seconds, steps] : cases) {
        EXPECT_EQ(IntervalAction::stepsFor(seconds), steps) << seconds << " s";
        EXPECT_EQ(MoveBy::create(seconds, Vec2(1, 0))->steps(), steps) << seconds << " s";
    }
}

TEST_F(ActionTest, AnActionRunAgainByAnEarlierActionFirstMovesInTheNextStep) {
    MoveBy* move = MoveBy::create(1.0f, Vec2(60, 0));  // one point per step
    // This reference lasts until the release at the end, so the move survives being stopped and
    // can be run again.
    move->retain();
    // The call-back was started first, so it runs before the move in the same step.
    node->runAction(Sequence::create({DelayTime::create(5.0f / 60), CallFuncN::create([&](Node* n) {
                                          n->stopAction(move);
                                          // With x back at 0, a restarted move that still advanced
                                          // within step 5 would show as 1 in the first check
                                          // below.
                                          n->setPositionX(0);
                                          n->runAction(move);
                                      })}));
    node->runAction(move);
    runSteps(5);  // the move ran 5 steps, then was restarted from x = 0 in step 5
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    runSteps(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-3);
    move->release();
}

TEST_F(ActionTest, IntervalActionEndsExactlyOnItsLastStep) {
    runSteps(3);
    const uint64_t k = step();
    node->runAction(MoveTo::create(0.7f, Vec2(420, -42)));
    runSteps(41);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // 420 * 41 / 42 = 410, compared with a tolerance because it is interpolated; the end position
    // below must match without one.
    EXPECT_NEAR(node->getPositionX(), 410, 1e-3);  // 41 of 42 steps
    runSteps(1);
    EXPECT_EQ(step(), k + 42);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(420, -42));  // the end value exactly
}

TEST_F(ActionTest, ActionStartedDuringAStepFirstMovesInTheNextOne) {
    uint64_t startedIn = 0;
    node->schedule(
        [&](float) {
            // The callback stays scheduled after its first call, so a startedIn other than 0 keeps
            // it from starting a second move.
            if (startedIn) return;
            startedIn = step();
            node->runAction(MoveBy::create(0.7f, Vec2(42, 0)));
        },
        "start");
    runSteps(1);
    EXPECT_EQ(node->getPositionX(), 0);  // not advanced in the step that started it
    // The move takes the 42 steps after the one that started it. Had the starting step counted, it
    // would end at startedIn + 41.
    EXPECT_EQ(stepUntilIdle(), startedIn + 42);
    EXPECT_FLOAT_EQ(node->getPositionX(), 42);
}

TEST_F(ActionTest, SameRunSameFrames) {
    // Puts the node back to the same start, then records the number of steps and x after each one.
    // The rotation lasts 20 steps (0.33 * 60 = 19.8), so the 42 steps of the move set the length.
    auto run = [&]() {
        node->setPosition(0, 0);
        node->setRotation(0);
        const uint64_t k = step();
        node->runAction(
            Spawn::create({MoveBy::create(0.7f, Vec2(100, 30)), RotateBy::create(0.33f, 77)}));
        std::vector<float> xs;
        while (node->getNumberOfRunningActions()) {
            runSteps(1);
            xs.push_back(node->getPositionX());
        }
        return std::make_pair(step() - k, xs);
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first.first, 42u);
    // Compares the two lists of x values for exact equality, with no tolerance: a repeated run
    // must give the same floats.
    EXPECT_EQ(first, second);
}

TEST_F(ActionTest, InstantActionRunsInTheNextStep) {
    std::vector<uint64_t> calls;
    const uint64_t k = step();
    node->runAction(CallFuncN::create([&](Node* n) {
        EXPECT_EQ(n, node);
        calls.push_back(step());
    }));
    // Running an instant action only queues it; nothing is called before the next step.
    EXPECT_TRUE(calls.empty());
    // Two steps more than needed, to show that the call happens once.
    runSteps(3);
    EXPECT_EQ(calls, std::vector<uint64_t>{k + 1});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantsInSequencesRunInTheStepThePrecedingActionEnds) {
    struct Case {
        const char* what;
        std::vector<int> durationsInSteps;  // 0: a call-back
        std::vector<uint64_t> callSteps;    // after the start
        uint64_t doneAfter;
    };
    // An instant takes no step of its own. In "call first" the call and the move share step 1, so
    // the whole lasts 30 steps, not 31. In "two moves and calls between" the moves end in steps 6
    // and 12, and each call runs in that same step. Calls alone still take one step.
    const Case cases[] = {
        {"move then call", {30, 0}, {30}, 30},
        {"call first", {0, 30}, {1}, 30},
        {"calls around a delay", {0, 12, 0, 0}, {1, 12, 12}, 12},
        {"two moves and calls between", {6, 0, 6, 0}, {6, 12}, 12},
        {"only calls", {0, 0}, {1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint64_t> calls;
        // All cases share one node and one running step count, so times are taken relative to k.
        // Waiting until the node is idle keeps a case from overlapping the next.
        const uint64_t k = step();
        std::vector<FiniteTimeAction*> parts;
        for (int steps : c.durationsInSteps) {
            if (steps == 0)
                parts.push_back(CallFuncN::create([&](Node*) { calls.push_back(step() - k); }));
            else
                parts.push_back(MoveBy::create(steps / 60.0f, Vec2(1, 0)));
        }
        node->runAction(Sequence::create(parts));
        EXPECT_EQ(stepUntilIdle() - k, c.doneAfter);
        EXPECT_EQ(calls, c.callSteps);
    }
}

TEST_F(ActionTest, SequenceStartsEachPartWhereThePreviousLeftIt) {
    node->runAction(
        Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)), Place::create(Vec2(100, 100)),
                          MoveBy::create(0.25f, Vec2(0, -50)), Hide::create()}));
    // Each move is 15 steps and the placing adds none: 15 + 0 + 15 = 30.
    EXPECT_EQ(Sequence::create({MoveBy::create(0.25f, Vec2()), Place::create(Vec2()),
                                MoveBy::create(0.25f, Vec2())})
                  ->steps(),
              30);
    runSteps(15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));  // moved, then placed in the same step
    EXPECT_TRUE(node->isVisible());
    runSteps(15);
    // The second move sets out from the placed point, not from where the first move ended: 100 -
    // 50 = 50. Hide then runs in the same last step.
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart) {
    const uint64_t k = step();
    node->runAction(
        Spawn::create({ScaleTo::create(0.2f, 3.0f, 0.5f), FadeOut::create(0.5f), Hide::create()}));
    // The 12 steps finish the scaling (0.2 * 60), while the fade is only at step 12 of 30 and must
    // still leave some opacity.
    runSteps(12);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_EQ(stepUntilIdle() - k, 30u);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, RepeatForeverRestartsWithoutLosingAStep) {
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFuncN::create([&](Node*) { ++calls; })})));
    runSteps(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    // The delay is 6 steps and the call falls in the sixth, so 30 steps hold 5 rounds. If
    // restarting cost a step, a round would take 7 and only 4 calls would fit.
    EXPECT_EQ(calls, 5);
    runSteps(570);
    // After 600 steps in all: 20 turns of 90 degrees, added up without wrapping at 360, and 600 /
    // 6 = 100 calls.
    EXPECT_FLOAT_EQ(node->getRotation(), 1800);
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);  // never done
}

TEST_F(ActionTest, EndValuesOfEachKind) {
    node->setPosition(10, 10);
    node->setRotation(350);
    node->setOpacity(200);
    // The four actions run side by side for 6 steps each, and each changes a different property.
    node->runAction(MoveBy::create(0.1f, Vec2(5, -5)));
    node->runAction(RotateTo::create(0.1f, 10));  // the short way: +20°
    node->runAction(FadeTo::create(0.1f, 50));
    node->runAction(ScaleBy::create(0.1f, 2));
    runSteps(3);
    // Half-way from 350 reads as 0, not 360, and the end below as 10, not 370.
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);  // half-way through the 20° turn
    runSteps(3);
    EXPECT_EQ(node->getPosition(), Vec2(15, 5));
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
    EXPECT_EQ(node->getOpacity(), 50);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    node->runAction(
        Sequence::create({FadeIn::create(0.1f), DelayTime::create(0.1f), Show::create()}));
    // Enough for the fade alone; the delay and Show are still to come when the test ends.
    runSteps(6);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, StoppingByTagAndRemovingSelfEndTheRest) {
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    move->setTag(3);
    EXPECT_EQ(node->getActionByTag(3), move);
    runSteps(10);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    runSteps(10);
    // One point per step for the 10 steps before the stop; the 10 steps after it add nothing.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);

    // Removed from the scene by its own sequence: what follows never runs.
    bool after = false;
    // Removal from the scene drops the scene's hold on the node, and the checks below still use
    // it.
    RefPtr<Node> keep(node);
    node->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(),
                                      CallFuncN::create([&](Node*) { after = true; })}));
    // The delay is 3 steps, so the removal falls in the third, the step in which the call-back
    // would otherwise run too.
    runSteps(3);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    runSteps(3);
    EXPECT_FALSE(after);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffTheStage) {
    // No parent holds this node yet, so the test does.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    runSteps(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose.get());
    // The 10 steps off the stage used up none of the duration: the move still needs all of its 6.
    runSteps(6);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 6);
}

TEST_F(ActionTest, NestedSequencesAndSpawnsKeepTheStepRules) {
    std::vector<std::string> calls;
    const uint64_t k = step();
    auto call = [&](std::string name) {
        // The name is captured by value because the call-back runs long after this helper has
        // returned.
        return CallFuncN::create(
            [&, name](Node*) { calls.push_back(name + "@" + std::to_string(step() - k)); });
    };
    Sequence* inner =
        Sequence::create({call("a"), MoveBy::create(6 / 60.0f, Vec2(6, 0)), call("b")});  // 6 steps
    Spawn* together = Spawn::create({MoveBy::create(3 / 60.0f, Vec2(0, 3)),
                                     RotateBy::create(9 / 60.0f, 90), call("s")});  // 9 steps
    Sequence* outer = Sequence::create({inner, together, call("c")});
    EXPECT_EQ(outer->steps(), 15);
    node->runAction(outer);
    EXPECT_EQ(stepUntilIdle() - k, 15u);
    // The inner sequence fills steps 1 to 6, with "a" in its first and "b" in its last. The spawn
    // starts in step 7, where "s" runs at once, and lasts 9 steps, so it ends in step 15 together
    // with "c".
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1", "b@6", "s@7", "c@15"}));
    EXPECT_EQ(node->getPosition(), Vec2(6, 3));
    EXPECT_FLOAT_EQ(node->getRotation(), 90);

    // Each round of a repeated sequence that starts with an instant lasts its steps.
    calls.clear();
    const uint64_t r = step();
    node->runAction(RepeatForever::create(Sequence::create(
        {CallFuncN::create([&](Node*) { calls.push_back(std::to_string(step() - r)); }),
         MoveBy::create(3 / 60.0f, Vec2(1, 0))})));
    runSteps(9);
    // The call shares the first step of its round with the move, so rounds start 3 steps apart. An
    // instant with a step of its own would give 1, 5, 9.
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "4", "7"}));
}

TEST_F(ActionTest, AStoppedSequenceRunsNothingMore) {
    bool called = false;
    Action* seq =
        node->runAction(Sequence::create({MoveBy::create(10 / 60.0f, Vec2(10, 0)),
                                          CallFuncN::create([&](Node*) { called = true; })}));
    runSteps(5);
    node->stopAction(seq);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Runs past step 10, where the sequence would have ended and made its call.
    runSteps(10);
    EXPECT_FALSE(called);
    // Stopping leaves the node where step 5 of 10 put it, neither back at the start nor at the end
    // value.
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
}
