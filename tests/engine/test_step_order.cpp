// Which nodes a step visits and in what order: scheduled calls, actions and draw() run
// in drawing order on the nodes that have them, however the tree was built, reordered or
// changed while a step runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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

using Log = std::vector<std::string>;

// A node whose draw() writes its name into a log.
class Drawer : public Node {
  public:
    static Drawer* create(Log* log, std::string name) {
        auto* d = new Drawer();
        d->log_ = log;
        d->setName(std::move(name));
        return finishCreate(d, d->init());
    }
    void draw() override { log_->push_back("draw " + getName()); }

  private:
    Log* log_ = nullptr;
};

// An action that never ends and says so every step it is advanced.
class Ticking : public Action {
  public:
    Ticking(Log* log, std::string name) : log_(log), name_(std::move(name)) { autorelease(); }
    void step() override { log_->push_back("act " + name_); }
    bool isDone() const override { return false; }

  private:
    Log* log_;
    std::string name_;
};

// Drawing order written out independently: children with z < 0 (by z, then by when they
// were added or reordered), the node, the others.
void drawingOrder(Node* node, const std::function<void(Node*)>& visit) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        drawingOrder(children[i], visit);
    visit(node);
    for (; i < children.size(); ++i) drawingOrder(children[i], visit);
}

class StepOrderTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
    Log log;
};

}  // namespace

// A tree with negative, zero and positive z at several depths, siblings of equal z, a
// reorder, and nodes of every kind: plain ones, ones with only a scheduled call, only an
// action, only a draw(), or all three. One step must give each pass in drawing order.
TEST_F(StepOrderTest, EveryPassFollowsDrawingOrderOfTheNodesWithWork) {
    Scene* scene = test_support::runEmptyScene();
    struct NodePlan {
        const char* name;
        int parent;  // index into the nodes made so far; -1: the scene
        int z;
        bool draws, schedules, acts;
    };
    const NodePlan plans[] = {
        {"a", -1, 0, true, true, false},  {"b", -1, -2, false, true, true},
        {"c", -1, 3, true, false, true},  {"d", 0, -1, true, true, true},
        {"e", 0, 0, false, false, false}, {"f", 0, 0, true, false, true},
        {"g", 1, 5, false, true, false},  {"h", 1, -5, true, true, true},
        {"i", 4, 0, false, true, true},   {"j", 4, -1, true, false, false},
        {"k", 2, -3, false, true, true},  {"l", 2, 2, true, true, false},
        {"m", 10, 0, false, false, true}, {"n", -1, 0, false, true, true},
        {"o", 3, 1, true, true, true},    {"p", 3, -1, false, false, true},
    };
    std::vector<Node*> nodes;
    for (const NodePlan& s : plans) {
        Node* n = s.draws ? static_cast<Node*>(Drawer::create(&log, s.name)) : Node::create();
        n->setName(s.name);
        Node* parent = s.parent < 0 ? static_cast<Node*>(scene) : nodes[size_t(s.parent)];
        parent->addChild(n, s.z);
        nodes.push_back(n);
        const std::string name = s.name;
        if (s.schedules) n->schedule([this, name](float) { log.push_back("tick " + name); }, "t");
        if (s.acts) n->runAction(new Ticking(&log, name));
    }
    // Reordering moves a node behind the siblings of its new z that came before.
    scene->reorderChild(nodes[0], -2);
    nodes[0]->reorderChild(nodes[5], 0);
    runSteps(1);  // actions begin moving in the step after they were started

    Log expected;
    for (const char* pass : {"tick ", "act ", "draw "}) {
        drawingOrder(scene, [&](Node* n) {
            const NodePlan* s = nullptr;
            for (const NodePlan& c : plans)
                if (n->getName() == c.name) s = &c;
            if (!s) return;
            const bool has = std::string(pass) == "tick "  ? s->schedules
                             : std::string(pass) == "act " ? s->acts
                                                           : s->draws;
            if (has) expected.push_back(pass + n->getName());
        });
    }
    log.clear();
    runSteps(1);
    EXPECT_EQ(log, expected);
}

// The same nodes with work, step after step, while the tree around them changes between
// the steps: each step's passes follow the tree as it is then.
TEST_F(StepOrderTest, ATreeChangedBetweenStepsIsFollowedByTheNextStep) {
    struct Change {
        const char* what;
        std::function<void(Scene*, std::vector<Node*>&)> apply;
    };
    // The nodes: three parents under the scene, each with two workers under it.
    const Change changes[] = {
        {"a worker reordered among its siblings",
         [](Scene*, std::vector<Node*>& n) { n[0]->reorderChild(n[3], 5); }},
        {"a parent reordered, its workers with it",
         [](Scene* s, std::vector<Node*>& n) { s->reorderChild(n[2], -5); }},
        {"a worker moved under another parent",
         [](Scene*, std::vector<Node*>& n) {
             RefPtr<Node> keep(n[4]);
             n[4]->removeFromParent(false);
             n[2]->addChild(n[4], -1);
         }},
        {"a plain node put in a parent's place",
         [](Scene* s, std::vector<Node*>& n) {
             RefPtr<Node> keep(n[0]);
             s->replaceChild(n[0], Node::create(), false);
             s->addChild(n[0], 7);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        test_support::openHeadlessStage();
        Scene* scene = test_support::runEmptyScene();
        std::vector<Node*> nodes;
        for (int p = 0; p < 3; ++p) {
            nodes.push_back(Node::create());
            scene->addChild(nodes.back(), p);
        }
        const char* const workerNames[] = {"w0", "w1", "w2", "w3", "w4", "w5"};
        for (int w = 0; w < 6; ++w) {
            Node* worker = Drawer::create(&log, workerNames[w]);
            nodes[size_t(w / 2)]->addChild(worker, w % 2);
            const std::string name = worker->getName();
            worker->schedule([this, name](float) { log.push_back("tick " + name); }, "t");
            nodes.push_back(worker);
        }
        runSteps(2);
        change.apply(scene, nodes);
        Log expected;
        for (const char* pass : {"tick ", "draw "}) {
            drawingOrder(scene, [&](Node* n) {
                if (!n->getName().empty()) expected.push_back(pass + n->getName());
            });
        }
        log.clear();
        runSteps(1);
        EXPECT_EQ(log, expected);
    }
}

TEST_F(StepOrderTest, NodesAddedOrRemovedDuringAPassWaitOrDropOut) {
    Scene* scene = test_support::runEmptyScene();
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    second->schedule([this](float) { log.push_back("second"); }, "t");
    Drawer* doomed = Drawer::create(&log, "doomed");
    scene->addChild(doomed);
    int steps = 0;
    first->schedule(
        [&](float) {
            log.push_back("first");
            if (++steps == 1) {
                // Joins during the pass: its call waits for the next step.
                Node* late = Node::create();
                scene->addChild(late, -1);
                late->schedule([this](float) { log.push_back("late"); }, "t");
                // Leaves during the pass: neither its call nor its draw() runs.
                second->removeFromParent();
                doomed->removeFromParent();
            }
        },
        "t");
    runSteps(1);
    EXPECT_EQ(log, (Log{"first"}));
    log.clear();
    runSteps(1);
    EXPECT_EQ(log, (Log{"late", "first"}));
}

TEST_F(StepOrderTest, WorkThatEndsAndComesBackRunsAgain) {
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(2.0f / 60.0f, Vec2(2, 0)));
    runSteps(4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Idle for a while, then given work again.
    runSteps(3);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "t");
    node->runAction(MoveBy::create(3.0f / 60.0f, Vec2(3, 0)));
    runSteps(5);
    EXPECT_EQ(calls, 5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);

    // Off the stage the work waits; a node of a scene that is not running never runs.
    RefPtr<Node> keep(node);
    node->removeFromParent(false);
    node->runAction(MoveBy::create(1.0f / 60.0f, Vec2(1, 0)));
    Scene* other = Scene::create();
    Node* elsewhere = Node::create();
    other->addChild(elsewhere);
    int otherCalls = 0;
    elsewhere->schedule([&](float) { ++otherCalls; }, "t");
    runSteps(3);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    scene->addChild(node);
    runSteps(2);
    EXPECT_EQ(calls, 7);
    EXPECT_FLOAT_EQ(node->getPositionX(), 6);
}

// A node that is freed while it has work, or whose draw() ran, leaves no trace behind:
// the steps after it go on with the others (the sanitized build checks for stale nodes).
TEST_F(StepOrderTest, FreedNodesLeaveTheStepsAlone) {
    Scene* scene = test_support::runEmptyScene();
    for (int i = 0; i < 20; ++i) {
        char name[16];  // formatted: GCC 12 at -O3 misreads a concatenation here
        std::snprintf(name, sizeof name, "d%d", i);
        Node* n = i % 2 ? static_cast<Node*>(Drawer::create(&log, name)) : Node::create();
        scene->addChild(n, i % 3 - 1, 100 + i);
        n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
        n->schedule([](float) {}, "t");
    }
    runSteps(2);
    for (int i = 0; i < 20; i += 3) scene->removeChildByTag(100 + i);
    Drawer* survivor = Drawer::create(&log, "survivor");
    scene->addChild(survivor, 5);
    log.clear();
    runSteps(1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "draw survivor");
    for (const std::string& line : log)
        for (int i = 0; i < 20; i += 3) EXPECT_NE(line, "draw d" + std::to_string(i));
}
