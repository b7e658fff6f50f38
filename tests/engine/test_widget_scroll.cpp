// The vertical scroll view: clamping, dragging, and buttons inside it.
#include "test_widget_env.h"

using namespace stage;
using widget_test::solidSprite;

namespace {

class CountingDelegate : public ScrollViewDelegate {
  public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    void scrollViewDidZoom(ScrollView*) override { ++zoomed; }
    int scrolled = 0, zoomed = 0;
};

class ScrollTest : public widget_test::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        // Like the shop's list: a 350-point window on 480 points of rows.
        container = Layer::create();
        container->setContentSize(Size(800, 480));
        view = ScrollView::create(Size(800, 350), container);
        view->setScrollContentSize(Size(800, 480));
        view->setPosition(Vec2(0, 50));
        view->setDelegate(&delegate);
        button = MenuItemSprite::create(solidSprite(100, 40, {0, 0, 255, 255}),
                                        solidSprite(100, 40, {0, 255, 0, 255}), nullptr,
                                        [this](Ref*) { ++presses; });
        button->setPosition(Vec2(400, 200));  // container space
        container->addChild(Menu::create({button}));
        layer->addChild(view);
        step();
    }
    // The button's centre on the screen.
    Vec2 buttonOnScreen() const { return button->convertToWorldSpace(Vec2(50, 20)); }

    CountingDelegate delegate;
    Layer* container = nullptr;
    ScrollView* view = nullptr;
    MenuItemSprite* button = nullptr;
    int presses = 0;
};

TEST_F(ScrollTest, OffsetIsClampedToTheScrollRange) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -130));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    struct Case {
        Vec2 asked, got;
    };
    const Case cases[] = {
        {{0, -135}, {0, -130}}, {{0, -60}, {0, -60}}, {{0, 50}, {0, 0}}, {{30, -10}, {0, -10}}};
    for (const Case& c : cases) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.got) << c.asked.y;
    }
}

TEST_F(ScrollTest, OffsetOverADurationArrivesStepByStepAndTellsTheDelegate) {
    view->setContentOffset(Vec2(0, 0));
    delegate.scrolled = 0;
    view->setContentOffsetInDuration(Vec2(0, -120), 0.5f);  // 30 steps
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    step(15);
    EXPECT_NEAR(view->getContentOffset().y, -60, 0.01);
    step(15);
    EXPECT_NEAR(view->getContentOffset().y, -120, 0.01);
    EXPECT_EQ(delegate.scrolled, 30);
    step(5);
    EXPECT_EQ(delegate.scrolled, 30);
}

TEST_F(ScrollTest, AShortDurationSetBeforeEnteringShowsOnTheFirstFrame) {
    // The skills list: 352 points of window on 1375 of rows, opened at its top end.
    ScrollView* list = ScrollView::create(Size(800, 352));
    list->setScrollContentSize(Size(800, 1375));
    list->setContentOffsetInDuration(Vec2(0, -1024), 0.0001f);
    layer->addChild(list);
    step();
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -1023));
}

TEST_F(ScrollTest, DragMovesTheContainerAndDoesNotPressTheButton) {
    view->setContentOffset(Vec2(0, -130));
    delegate.scrolled = 0;
    const Vec2 start = buttonOnScreen();
    down(start);
    EXPECT_TRUE(button->isSelected());
    move(start + Vec2(0, 5));  // within the tap slop: still a press
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -130));
    move(start + Vec2(0, 60));
    EXPECT_TRUE(view->isDragging());
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -70));
    move(start + Vec2(0, 300));  // past the end: clamped
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(delegate.scrolled, 2);
    // Back over the button's new place and lifted there: still a drag, no press.
    up(buttonOnScreen());
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollTest, TapOnAButtonInsidePressesIt) {
    view->setContentOffset(Vec2(0, -130));
    tap(buttonOnScreen());
    EXPECT_EQ(presses, 1);
    const Vec2 p = buttonOnScreen();
    down(p);
    move(p + Vec2(3, -3));
    up(p + Vec2(3, -3));
    EXPECT_EQ(presses, 2);
}

TEST_F(ScrollTest, AButtonScrolledOutOfTheViewCannotBePressed) {
    // At offset 0 the button's centre is at y = 50 + 200 + 20 = 270, inside; move the
    // button near the top of the content so that it sits above the view.
    button->setPosition(Vec2(400, 440));
    view->setContentOffset(Vec2(0, 0));  // button centre at y = 490: off the view
    tap(Vec2(400, 475));                 // its lower part, on the screen but clipped by the view
    EXPECT_EQ(presses, 0);
    view->setContentOffset(Vec2(0, -130));  // centre at 360: inside the view
    tap(buttonOnScreen());
    EXPECT_EQ(presses, 1);
}

TEST_F(ScrollTest, DrawingIsClippedToTheView) {
    button->setPosition(Vec2(400, 20));
    view->setContentOffset(Vec2(0, -20));  // button from y 50 − 20 + 0 = 30 to 70
    step();
    const Color4 inside = pixelAt({400, 60});
    const Color4 outside = pixelAt({400, 40});
    EXPECT_GT(inside.b, 200);
    EXPECT_LT(outside.b, 50);
}

TEST_F(ScrollTest, TouchesOutsideTheViewAreNotClaimed) {
    view->setContentOffset(Vec2(0, -130));
    down({400, 420});  // above the view (50..400)
    move({400, 300});
    up({400, 300});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -130));
    EXPECT_FALSE(view->isDragging());
}

}  // namespace
