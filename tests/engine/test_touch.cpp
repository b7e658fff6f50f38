// Touch dispatch: priority, drawing order, claims, swallowing, changes during dispatch;
// the back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "stage/scene.h"
#include "stage/stage.h"
#include "stage/touch.h"

using namespace stage;
using test_support::runSteps;

namespace {

// A layer that logs every call and claims as told.
class Recorder : public Layer {
  public:
    // The log is borrowed and shared by a test's recorders, so entries from different layers land
    // in one list in the order the calls came. The fields are set before finishCreate gets the
    // result of init().
    static Recorder* create(std::vector<std::string>* log, std::string name, bool claims) {
        auto* r = new Recorder();
        r->log_ = log;
        r->setName(std::move(name));
        r->claims_ = claims;
        return finishCreate(r, r->init());
    }
    // The entry is written before onBegan runs, so a hook that unregisters this very layer still
    // leaves its "began" in the log. The claim is returned after the hook, which means a layer can
    // claim a touch it has just stopped listening for.
    bool touchBegan(Touch* t) override {
        log_->push_back("began " + getName());
        lastLocation = t->getLocation();
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(Touch* t) override {
        log_->push_back("moved " + getName());
        lastDelta = t->getDelta();
    }
    void touchEnded(Touch*) override { log_->push_back("ended " + getName()); }
    void touchCancelled(Touch*) override { log_->push_back("cancelled " + getName()); }
    void keyBackClicked() override { log_->push_back("back " + getName()); }

    // Runs inside the dispatcher's round of asking, which lets a test add or remove delegates in
    // the middle of a dispatch. Empty means no hook.
    std::function<void()> onBegan;
    Vec2 lastLocation, lastDelta;

  private:
    std::vector<std::string>* log_ = nullptr;
    bool claims_ = false;
};

class TouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        scene = test_support::runEmptyScene();
    }
    void TearDown() override { test_support::closeHeadlessStage(); }

    // The claim stays with the recorder as its answer to touchBegan, while priority and swallowing
    // go to the dispatcher. z only matters for the drawing order.
    Recorder* add(const std::string& name, int priority, bool claims, bool swallows, int z = 0) {
        Recorder* r = Recorder::create(&log, name, claims);
        scene->addChild(r, z);
        TouchDispatcher::instance().addTargetedDelegate(r, priority, swallows);
        return r;
    }
    // Queued input is delivered by the step, so the log is complete when this returns.
    void press(Vec2 p = {100, 100}) {
        Stage::instance().queueTouchDown(p);
        runSteps(1);
    }
    // Move and lift are queued together and both delivered in one step, the move first. A claimer
    // therefore logs "moved" and then "ended".
    void moveAndLift(Vec2 p = {110, 105}) {
        Stage::instance().queueTouchMove(p);
        Stage::instance().queueTouchUp(p);
        runSteps(1);
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(TouchTest, LowerPriorityNumberIsAskedFirst) {
    add("five", 5, false, false);
    add("minus", -1, false, false);
    add("three", 3, false, false);
    press();
    // Registered as 5, -1, 3 and asked as -1, 3, 5. As none of them claims or swallows, the touch
    // reaches all three.
    EXPECT_EQ(log, (Log{"began minus", "began three", "began five"}));
}

TEST_F(TouchTest, AmongEqualPrioritiesTheNodeOnTopIsAskedFirst) {
    // Registered first, without a node of its own: counts as drawn below every node.
    struct Plain : TouchDelegate {
        std::vector<std::string>* log;
        bool touchBegan(Touch*) override {
            log->push_back("began plain");
            return false;
        }
    } plain;
    plain.log = &log;
    TouchDispatcher::instance().addTargetedDelegate(&plain, 0, false);
    Recorder* low = add("low", 0, false, false, 1);
    Recorder* high = add("high", 0, false, false, 2);
    Recorder* inner = Recorder::create(&log, "inside-low", false);
    low->addChild(inner);  // drawn after "low" but below "high"
    TouchDispatcher::instance().addTargetedDelegate(inner, 0, false);
    Recorder* under = Recorder::create(&log, "under-high", false);
    high->addChild(under, -1);  // drawn before "high", after everything of "low"
    TouchDispatcher::instance().addTargetedDelegate(under, 0, false);
    add("other-priority", 1, false, false, 9);
    // Reordering puts "low" on top of its equals of the same z, drawn after "high".
    scene->reorderChild(low, 2);
    press();
    // The nodes are drawn under-high (z -1 inside high), high, low, inside-low, and asked in
    // reverse. "other-priority" has the highest z, 9, yet comes last because priority 1 is
    // compared before drawing order.
    EXPECT_EQ(log, (Log{"began inside-low", "began low", "began high", "began under-high",
                        "began plain", "began other-priority"}));
}

TEST_F(TouchTest, OnlyClaimersHearTheRestAndSwallowingHidesTheTouch) {
    add("claims", 0, true, false);
    add("ignores", 1, false, false);
    add("swallows", 2, true, true);
    add("hidden", 3, true, false);
    press();
    moveAndLift();
    // "claims" takes the touch without swallowing it, so the asking goes on. "ignores" declines
    // and hears nothing after "began". "swallows" claims and swallows, so "hidden" is never asked.
    EXPECT_EQ(log, (Log{"began claims", "began ignores", "began swallows", "moved claims",
                        "moved swallows", "ended claims", "ended swallows"}));
}

TEST_F(TouchTest, TouchesArriveInDesignPointsAtTheNextStep) {
    Recorder* r = add("r", 0, true, true);
    Stage::instance().queueTouchDown(Vec2(12, 34));
    // Queuing alone calls no delegate.
    EXPECT_TRUE(log.empty());
    runSteps(1);
    EXPECT_EQ(r->lastLocation, Vec2(12, 34));
    Stage::instance().queueTouchMove(Vec2(20, 30));
    runSteps(1);
    // From (12, 34) to (20, 30) is 8 to the right and 4 down, and down is negative with y up.
    EXPECT_EQ(r->lastDelta, Vec2(8, -4));
    // Exact fit: window pixels (y down) to design points (y up).
    const Vec2 corner = Stage::instance().windowToDesign(0, 0);
    // The window's top row, y 0, is design y 480, so the middle row 240 maps to itself.
    EXPECT_EQ(corner, Vec2(0, 480));
    const Vec2 middle = Stage::instance().windowToDesign(400, 240);
    EXPECT_EQ(middle, Vec2(400, 240));
}

TEST_F(TouchTest, RemovingDelegatesDuringDispatchIsSafe) {
    Recorder* first = add("first", 0, true, false);
    Recorder* second = add("second", 1, true, false);
    Recorder* third = add("third", 2, true, false);
    // The first removes the second while being asked; the third removes itself as it claims.
    first->onBegan = [&] { TouchDispatcher::instance().removeDelegate(second); };
    third->onBegan = [&] { TouchDispatcher::instance().removeDelegate(third); };
    press();
    moveAndLift();
    // "second" is dropped before its turn and never asked. "third" answers true after
    // unregistering itself, but that claim does not count: it hears neither the move nor the lift.
    EXPECT_EQ(log, (Log{"began first", "began third", "moved first", "ended first"}));
    EXPECT_FALSE(TouchDispatcher::instance().isRegistered(second));
}

TEST_F(TouchTest, DelegatesAddedDuringATouchJoinFromTheNextOne) {
    Recorder* first = add("first", 0, true, false);
    Recorder* late = Recorder::create(&log, "late", true);
    scene->addChild(late);
    first->onBegan = [&] { TouchDispatcher::instance().addTargetedDelegate(late, -5, false); };
    press();
    moveAndLift();
    // Without this the second press would register "late" again.
    first->onBegan = nullptr;
    press();
    // At priority -5 "late" would have gone ahead of "first", but the touch that added it passes
    // it by, its move and lift included. From the second press on it is asked first.
    EXPECT_EQ(log, (Log{"began first", "moved first", "ended first", "began late", "began first"}));
}

TEST_F(TouchTest, ALayerLeavingTheStageStopsTakingTouches) {
    Recorder* gone = add("gone", 0, true, false);
    add("stays", 1, true, false);
    press();
    gone->removeFromParent();  // while its touch is still down
    moveAndLift();
    // "gone" had claimed the touch, yet after leaving it gets no "moved", "ended" or "cancelled".
    // The other claimer carries on undisturbed.
    EXPECT_EQ(log, (Log{"began gone", "began stays", "moved stays", "ended stays"}));
}

TEST_F(TouchTest, SwitchingDispatchOffCancelsForClaimersAndIgnoresNewTouches) {
    add("r", 0, true, true);
    press();
    TouchDispatcher::instance().setDispatchEnabled(false);
    moveAndLift();
    press();
    // The dispatcher is reached through a shared instance, so it is switched on again before the
    // test ends.
    TouchDispatcher::instance().setDispatchEnabled(true);
    // The cancel takes the place of "ended": the later lift and the second press add nothing.
    EXPECT_EQ(log, (Log{"began r", "cancelled r"}));
}

TEST_F(TouchTest, BackKeyGoesToTheTopmostLayerThatTakesKeys) {
    Recorder* bottom = add("bottom", 0, false, false, 1);
    Recorder* top = add("top", 0, false, false, 2);
    Recorder* deaf = add("deaf", 0, false, false, 3);
    bottom->setKeypadEnabled(true);
    top->setKeypadEnabled(true);
    (void)deaf;
    Stage::instance().queueBackKey();
    runSteps(1);
    // "deaf" has the highest z but never enabled its keypad, so it is passed over. The key goes to
    // one layer only, and "bottom" stays silent.
    EXPECT_EQ(log, (Log{"back top"}));
    top->removeFromParent();
    Stage::instance().queueBackKey();
    runSteps(1);
    // The log still holds the first press, and only "back bottom" is new.
    EXPECT_EQ(log, (Log{"back top", "back bottom"}));
}
