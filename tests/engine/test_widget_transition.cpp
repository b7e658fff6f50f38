// Replacing the running scene through a fade.
#include "test_widget_env.h"

using namespace stage;

namespace {

// The counts tell a scene entered or left twice from one that went through each once, which asking
// the stage for its running scene can't show.
class CountingScene : public Scene {
  public:
    static CountingScene* create() { return createObject<CountingScene>(); }
    void onEnter() override {
        Scene::onEnter();
        ++entered;
    }
    void onExit() override {
        ++left;
        Scene::onExit();
    }
    int entered = 0, left = 0;
};

class KeyLayer : public Layer {
  public:
    static KeyLayer* create() { return createObject<KeyLayer>(); }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

class TransitionTest : public widget_test::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        // The old scene is white and the next one blue, so the red channel comes from the old
        // scene alone, and blue without red means the new one is showing.
        layer->addChild(ColorLayer::create({255, 255, 255, 255}));
        next = CountingScene::create();
        keepNext = next;  // not on the stage yet: nothing else holds it
        next->addChild(ColorLayer::create({0, 0, 255, 255}));
        nextKeys = KeyLayer::create();
        nextKeys->setKeypadEnabled(true);
        next->addChild(nextKeys);
    }
    CountingScene* next = nullptr;
    // The tests read the counters through the plain pointer next, so this reference has to last as
    // long as the fixture does.
    RefPtr<CountingScene> keepNext;
    KeyLayer* nextKeys = nullptr;
};

TEST_F(TransitionTest, FadesToBlackThenInAndEndsWithTheNewSceneRunning) {
    step();
    EXPECT_EQ(pixelAt({400, 240}).r, 255);
    // The steps below add up against these 60: 1 + 14 = 15 is a quarter, 30 the middle, 45 three
    // quarters, and 65 is past the end.
    FadeTransition* fade = FadeTransition::create(1.0f, next);  // 60 steps
    ASSERT_NE(fade, nullptr);
    Stage::instance().replaceScene(fade);
    step();
    EXPECT_EQ(Stage::instance().getRunningScene(), fade);
    EXPECT_FALSE(TouchDispatcher::instance().isDispatchEnabled());
    EXPECT_EQ(next->entered, 0);

    step(14);  // a quarter: the old scene half covered
    const Color4 quarter = pixelAt({400, 240});
    // Half of 255 is about 127, and the band from 100 to 160 leaves room for rounding and for a
    // step more or less.
    EXPECT_GT(quarter.r, 100);
    EXPECT_LT(quarter.r, 160);
    step(15);  // the middle: black
    EXPECT_LT(pixelAt({400, 240}).r + pixelAt({400, 240}).b, 10);
    step(15);  // three quarters: the new scene half shown
    const Color4 late = pixelAt({400, 240});
    EXPECT_EQ(late.r, 0);
    EXPECT_GT(late.b, 100);
    EXPECT_LT(late.b, 160);

    step(20);
    EXPECT_EQ(Stage::instance().getRunningScene(), next);
    EXPECT_EQ(next->entered, 1);
    EXPECT_TRUE(TouchDispatcher::instance().isDispatchEnabled());
    EXPECT_EQ(pixelAt({400, 240}).b, 255);
    // Running on well past the end would show a late second entry, or an exit of the scene that
    // has just taken over.
    step(30);
    EXPECT_EQ(next->entered, 1);
    EXPECT_EQ(next->left, 0);
}

TEST_F(TransitionTest, TheOldSceneLeavesOnceAndTheNewOneEntersOnce) {
    CountingScene* old = CountingScene::create();
    Stage::instance().replaceScene(old);
    step();
    ASSERT_EQ(old->entered, 1);
    // Taken before the fade replaces the scene, because the counters are read after the stage has
    // moved on from it.
    RefPtr<CountingScene> keepOld(old);
    Stage::instance().replaceScene(FadeTransition::create(0.5f, next));
    // Half a second is 30 steps, so 60 leaves as many again after the fade has ended.
    step(60);
    ASSERT_EQ(Stage::instance().getRunningScene(), next);
    EXPECT_EQ(old->entered, 1);
    EXPECT_EQ(old->left, 1);
    EXPECT_EQ(next->entered, 1);
    EXPECT_EQ(next->left, 0);
}

// The scene listener (the automation log's scene lines) hears the fade by its name, then
// the next scene when it is shown.
TEST_F(TransitionTest, TheSceneListenerHearsTheFadeByItsName) {
    next->setName("next");
    std::vector<std::string> heard;
    Stage::instance().setSceneListener([&](Scene* s) { heard.push_back(s->getName()); });
    Stage::instance().replaceScene(FadeTransition::create(0.5f, next));
    step(40);
    // The listener writes to the local vector by reference, so it has to be gone before the test
    // returns.
    Stage::instance().setSceneListener({});
    EXPECT_EQ(heard, (std::vector<std::string>{"fade", "next"}));
}

TEST_F(TransitionTest, IgnoresTouchesAndTheBackKeyWhileItRuns) {
    int presses = 0;
    auto* item = MenuItemSprite::create(widget_test::solidSprite(100, 100, {}),
                                        widget_test::solidSprite(100, 100, {}), nullptr,
                                        [&](Ref*) { ++presses; });
    item->setPosition(Vec2(400, 240));
    next->addChild(Menu::create({item}));
    Stage::instance().replaceScene(FadeTransition::create(0.5f, next));
    step(10);
    tap({400, 240});
    Stage::instance().queueBackKey();
    // The key is only queued above. These steps give it time to arrive, still inside the 30-step
    // fade, so a zero count means it was ignored and not merely waiting.
    step(5);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(nextKeys->backs, 0);
    step(30);
    ASSERT_EQ(Stage::instance().getRunningScene(), next);
    // The same tap and key now count, which shows that the zeros above came from the fade and not
    // from a misplaced button or a deaf layer.
    tap({400, 240});
    Stage::instance().queueBackKey();
    step();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(nextKeys->backs, 1);
}

}  // namespace
