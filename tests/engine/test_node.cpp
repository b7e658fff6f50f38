// The scene tree: transforms and bounding boxes, tags, removal and clean-up, memory,
// stage hooks, draw() and scheduled calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_stage.h"
#include "stage/action.h"
#include "stage/node.h"
#include "stage/scene.h"
#include "stage/stage.h"

using namespace stage;
using test_support::runSteps;

namespace {

// Compares the lower-left corner and the size, each within 1e-3, because a turned box comes out of
// float sines and cosines and misses the round numbers by a little.
void expectRectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.minX(), want.minX(), 1e-3);
    EXPECT_NEAR(got.minY(), want.minY(), 1e-3);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3);
}

// One row of the bounding box table. The anchor is a fraction of the node's size, the rotation is
// in degrees and positive clockwise, and expected is the box in the parent's space with y pointing
// up.
struct BoxCase {
    const char* what;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

// Gives each test a stage of its own, opened before the body and closed after it. The NodeGeometry
// tests need no stage, so they use plain TEST and drain the autorelease pool themselves.
class NodeTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
    std::vector<std::string> log;  // outlives the scene, which ends in TearDown
};

// Records its life and per-frame calls into a shared log.
class Probe : public Node {
  public:
    // The log and the name are set before init() runs, so every later hook, the destructor
    // included, can already write its line.
    static Probe* create(std::vector<std::string>* log, std::string name) {
        auto* p = new Probe();
        p->log_ = log;
        p->setName(std::move(name));
        return finishCreate(p, p->init());
    }
    void onEnter() override {
        // The base call comes first, so the node has finished entering by the time its line is
        // written.
        Node::onEnter();
        log_->push_back("enter " + getName());
    }
    void onExit() override {
        // Written before the base call, so a node's line comes ahead of anything that call passes
        // down to its children. The removal test relies on it: "exit kept" stands before "exit
        // grandchild".
        log_->push_back("exit " + getName());
        Node::onExit();
    }
    void draw() override { log_->push_back("draw " + getName()); }
    ~Probe() override {
        // The name can still be read here because the Node part is destroyed after this body. A
        // Probe made without create() has no log and writes nothing.
        if (log_) log_->push_back("deleted " + getName());
    }
    // Not owned: the vector has to outlive the node, since the destructor writes to it too.
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

TEST(NodeGeometry, BoundingBoxOfScaledAndRotatedNodes) {
    // A 100 × 50 node.
    const BoxCase cases[] = {
        {"plain, anchor at the centre", {200, 100}, {0.5f, 0.5f}, 1, 1, 0, Rect(150, 75, 100, 50)},
        {"anchor bottom left", {200, 100}, {0, 0}, 1, 1, 0, Rect(200, 100, 100, 50)},
        {"scaled in x only", {200, 100}, {0, 0}, 2, 1, 0, Rect(200, 100, 200, 50)},
        {"uniform scale around the centre",
         {200, 100},
         {0.5f, 0.5f},
         0.5f,
         0.5f,
         0,
         Rect(175, 87.5f, 50, 25)},
        {"quarter turn about the centre",
         {200, 100},
         {0.5f, 0.5f},
         1,
         1,
         90,
         Rect(175, 50, 50, 100)},
        // Clockwise: the right edge swings down below the position.
        {"quarter turn about the corner", {200, 100}, {0, 0}, 1, 1, 90, Rect(200, 0, 50, 100)},
        {"quarter turn the other way", {200, 100}, {0, 0}, 1, 1, -90, Rect(150, 100, 50, 100)},
        {"turned and scaled", {0, 0}, {0.5f, 0.5f}, 2, 1, 90, Rect(-25, -100, 50, 200)},
        {"eighth turn",
         {0, 0},
         {0.5f, 0.5f},
         1,
         1,
         45,
         Rect(-53.0330f, -53.0330f, 106.0660f, 106.0660f)},
        {"mirrored by a negative scale", {0, 0}, {0, 0}, -1, 1, 0, Rect(-100, 0, 100, 50)},
    };
    // Two rows worked out. "turned and scaled": 100 × 50 with scaleX 2 is 200 × 50, the quarter
    // turn makes it 50 × 200, and centred on the origin it starts at (-25, -100). "eighth turn":
    // both sides of the box are (100 + 50) / √2 = 106.066, so it starts at minus half of that,
    // -53.033.
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> n(Node::create());
        n->setContentSize(Size(100, 50));
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        expectRectNear(n->getBoundingBox(), c.expected);
    }
    // The RefPtr of each round is gone by now, so the pool holds the last references and this
    // drain frees the nodes.
    AutoreleasePool::drain();
}

TEST(NodeGeometry, WorldAndNodeSpaceThroughNestedParents) {
    RefPtr<Node> root(Node::create());
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setRotation(90);
    child->setPosition(10, 0);

    // Parent: its x axis points down on screen after the clockwise quarter turn.
    const Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    // The child's origin is (10, 0) in the parent. Scaled by 2 it is (20, 0), turned a quarter
    // clockwise (0, -20), and moved by (100, 50) it lands on (100, 30).
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 30, 1e-4);
    // Only the round trip is checked, with a point off both axes so that swapped or mirrored axes
    // would show. By hand, back is about (21, 18.5).
    const Vec2 back = child->convertToNodeSpace(Vec2(137, -12));
    const Vec2 again = child->convertToWorldSpace(back);
    EXPECT_NEAR(again.x, 137, 1e-3);
    EXPECT_NEAR(again.y, -12, 1e-3);
    // A node that ignores its anchor for the position has its lower-left corner there.
    Node* ignoring = Node::create();
    root->addChild(ignoring);
    ignoring->setContentSize(Size(100, 50));
    ignoring->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With the anchor counted, the box would start at (10 - 50, 20 - 25) = (-40, -5) instead of at
    // the position itself.
    ignoring->setIgnoreAnchorPointForPosition(true);
    ignoring->setPosition(10, 20);
    expectRectNear(ignoring->getBoundingBox(), Rect(10, 20, 100, 50));
    AutoreleasePool::drain();
}

TEST_F(NodeTest, ChildrenOrderByZThenInsertionAndReorder) {
    RefPtr<Node> parent(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    // Added second but with the lowest z, so it comes first; a and c share z 1 and keep the order
    // in which they were added.
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    std::vector<Node*> want = {b, a, c};
    EXPECT_EQ(parent->getChildren(), want);
    parent->reorderChild(a, 1);  // same z, moved to the end of its z
    want = {b, c, a};
    EXPECT_EQ(parent->getChildren(), want);
    parent->reorderChild(b, 5);
    want = {c, a, b};
    EXPECT_EQ(parent->getChildren(), want);
}

TEST_F(NodeTest, AReplacementTakesThePlaceOfTheNodeItReplaces) {
    RefPtr<Node> parent(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 1);
    Node* d = Node::create();
    d->setTag(7);
    parent->replaceChild(a, d);  // made last, drawn first, as a was
    std::vector<Node*> want = {d, b, c};
    EXPECT_EQ(parent->getChildren(), want);
    EXPECT_EQ(d->getZOrder(), 1);
    EXPECT_EQ(d->getTag(), 7);
    EXPECT_EQ(d->getParent(), parent.get());
    // a can still be asked for its parent because no drain has run since it was made: the pool
    // keeps it alive after the parent lets go.
    EXPECT_EQ(a->getParent(), nullptr);
    Node* e = Node::create();
    parent->addChild(e, 1);  // later arrivals still come after
    Node* f = Node::create();
    // f is newer than both c and e, which have the same z, yet it must stand second, where b was.
    // A plain removal and addition would put it last.
    parent->replaceChild(b, f);
    want = {d, f, c, e};
    EXPECT_EQ(parent->getChildren(), want);
    Node* stranger = Node::create();
    parent->replaceChild(stranger, Node::create());  // not a child: nothing changes
    EXPECT_EQ(parent->getChildrenCount(), 4u);
}

TEST_F(NodeTest, TagLookupAndRemovalByTag) {
    RefPtr<Node> parent(Node::create());
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 7);
    // Tags need not be unique: lookup gives the first match in child order, and removal by tag
    // takes out that one only, so second answers to 7 afterwards.
    parent->addChild(second, 0, 7);
    parent->addChild(Node::create(), 0, 8);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(first->getParent(), nullptr);  // freed at the next drain, still pending here
    parent->removeChildByTag(42);            // no such tag: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsTheWholeSubtreeWithoutKeepsIt) {
    Scene* scene = test_support::runEmptyScene();
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with clean-up" : "without clean-up");
        Node* child = Node::create();
        // The scheduled call and the action sit on the grandchild, one level below the node that
        // is removed, so the checks show whether the clean-up reaches down the tree.
        Node* grandchild = Node::create();
        child->addChild(grandchild);
        scene->addChild(child, 0, 1);
        int calls = 0;
        grandchild->schedule([&](float) { ++calls; }, "count");
        // 60 units a second at 1/60 s a step is one unit a step, so x counts the steps the action
        // has run: 2 before the removal, and 3 after the return only if the action was kept.
        grandchild->runAction(RepeatForever::create(MoveBy::create(1, Vec2(60, 0))));
        runSteps(2);
        EXPECT_EQ(calls, 2);

        // The steps have drained the pool, so the scene holds the only reference to the child.
        // Without this one the removal would delete the subtree that the next lines look at.
        RefPtr<Node> keep(child);
        scene->removeChildByTag(1, cleanup);
        EXPECT_FALSE(grandchild->isRunning());
        EXPECT_EQ(grandchild->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_EQ(grandchild->isScheduled("count"), !cleanup);
        runSteps(3);
        EXPECT_EQ(calls, 2);  // off the stage: nothing runs either way

        // Put back: what was kept goes on where it stopped.
        scene->addChild(child);
        runSteps(1);
        EXPECT_EQ(calls, cleanup ? 2 : 3);
        EXPECT_NEAR(grandchild->getPositionX(), cleanup ? 2 : 3, 1e-4);
        // Takes the subtree off the stage before calls goes out of scope, as the scheduled lambda
        // holds it by reference, and leaves the scene empty for the second round.
        scene->removeChild(child);
    }
}

TEST_F(NodeTest, AutoreleasedNodesLiveUntilTheDrainUnlessSomeoneKeepsThem) {
    // The result is dropped on purpose: only the pool refers to this node, and it goes at the
    // first drain.
    Probe::create(&log, "loose");
    Scene* scene = test_support::runEmptyScene();
    Probe* kept = Probe::create(&log, "kept");
    scene->addChild(kept);
    Probe* grandchild = Probe::create(&log, "grandchild");
    kept->addChild(grandchild);
    EXPECT_EQ(log, (std::vector<std::string>{"enter kept", "enter grandchild"}));
    log.clear();
    runSteps(1);
    // The loose one went with the step's drain; the others were drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"draw kept", "draw grandchild", "deleted loose"}));
    log.clear();

    // The pool's references went with the step, so this removal deletes at once. The exits come
    // first, then kept's destructor writes its line, and only after that does its Node part
    // release the grandchild.
    scene->removeChild(kept);
    EXPECT_EQ(log, (std::vector<std::string>{"exit kept", "exit grandchild", "deleted kept",
                                             "deleted grandchild"}));
}

TEST_F(NodeTest, CreateGivesNullWhenInitFails) {
    struct Failing : Node {
        bool init() override { return false; }
    };
    EXPECT_EQ(createObject<Failing>(), nullptr);
    // The failed object must not be left waiting in the pool either, where a later drain would
    // release it.
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    Scene* first = Scene::create();
    first->addChild(Probe::create(&log, "a"));
    EXPECT_TRUE(log.empty());  // not on the stage yet
    Stage::instance().runWithScene(first);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a"}));
    log.clear();

    Scene* second = Scene::create();
    second->addChild(Probe::create(&log, "b"));
    // Until the next step the first scene keeps running. That step then leaves the old scene,
    // enters the new one and draws it, in that order.
    Stage::instance().replaceScene(second);
    EXPECT_TRUE(log.empty());  // takes effect at the next step
    EXPECT_EQ(Stage::instance().getRunningScene(), first);
    runSteps(1);
    // At least three, because other lines, such as the deletion of a, may follow. Being an ASSERT,
    // it also stops the test before a shorter log is indexed.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "exit a");
    EXPECT_EQ(log[1], "enter b");
    EXPECT_EQ(log[2], "draw b");
    EXPECT_EQ(Stage::instance().getRunningScene(), second);
}

TEST_F(NodeTest, DrawRunsOnceAStepInDrawingOrderVisibleOrNot) {
    Scene* scene = test_support::runEmptyScene();
    Probe* top = Probe::create(&log, "top");
    Probe* behind = Probe::create(&log, "behind");
    Probe* child = Probe::create(&log, "child-of-top");
    Probe* under = Probe::create(&log, "under-top");
    scene->addChild(top, 2);
    scene->addChild(behind, 1);
    // Children with a negative z are drawn before their parent and the others after it, so top's
    // own line falls between under-top and child-of-top.
    top->addChild(child, 1);
    top->addChild(under, -1);
    behind->setVisible(false);
    // Drops the "enter" lines written by the additions, leaving only what the step draws.
    log.clear();
    runSteps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"draw behind", "draw under-top", "draw top",
                                             "draw child-of-top"}));
}

TEST_F(NodeTest, ScheduledCallsRunEachStepAndMayUnscheduleThemselves) {
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<float> dts;
    node->schedule(
        [&](float dt) {
            dts.push_back(dt);
            // Unschedules from inside its own call, on the third of five steps: the running call
            // must finish unharmed and the last two steps must not call it.
            if (dts.size() == 3) node->unschedule("tick");
        },
        "tick");
    runSteps(5);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_FLOAT_EQ(dts[0], 1.0f / 60.0f);
    EXPECT_FALSE(node->isScheduled("tick"));

    // Scheduling the same key again replaces the call.
    int a = 0, b = 0;
    node->schedule([&](float) { ++a; }, "k");
    node->schedule([&](float) { ++b; }, "k");
    runSteps(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

namespace {
// Two methods with the same signature, so a scheduler that told them apart by type alone would mix
// them up.
class Ticker : public Node {
  public:
    static Ticker* create() {
        auto* t = new Ticker();
        return finishCreate(t, t->init());
    }
    void tick(float) { ++ticks; }
    void tock(float) { ++tocks; }
    int ticks = 0, tocks = 0;
};
}  // namespace

TEST_F(NodeTest, MemberFunctionsScheduleByMethod) {
    Scene* scene = test_support::runEmptyScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick);
    t->schedule(&Ticker::tock);
    runSteps(2);
    // Stops tick only: it stays at 2, while tock runs on through all 2 + 3 = 5 steps.
    t->unschedule(&Ticker::tick);
    runSteps(3);
    EXPECT_EQ(t->ticks, 2);
    EXPECT_EQ(t->tocks, 5);
}
