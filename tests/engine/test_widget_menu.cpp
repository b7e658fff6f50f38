// Menus: press and release, pictures, disabled and hidden items, priority over layers.
#include "test_widget_env.h"

using namespace stage;
using widget_test::solidSprite;

namespace {

// A layer that claims every touch at the ordinary priority, without swallowing.
class TouchLayer : public Layer {
  public:
    static TouchLayer* create() { return createObject<TouchLayer>(); }
    void onEnter() override {
        Layer::onEnter();
        TouchDispatcher::instance().addTargetedDelegate(this, 0, false);
    }
    // Counts a touch each time the dispatcher offers one here, so `began` tells the tests whether
    // the menu swallowed it (0) or let it through (1).
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Builds one scene for each test: the counting layer at z -1, and above it a layer whose menu
// holds an 80 × 40 item with three differently coloured pictures. The sprites are kept as members
// so that a test can ask which of them is visible.
class MenuTest : public widget_test::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        below = TouchLayer::create();
        scene->addChild(below, -1);
        normal = solidSprite(80, 40, {200, 0, 0, 255});
        selected = solidSprite(80, 40, {0, 200, 0, 255});
        disabled = solidSprite(80, 40, {90, 90, 90, 255});
        item = MenuItemSprite::create(normal, selected, disabled, [this](Ref* sender) {
            ++presses;
            lastSender = sender;
        });
        item->setPosition(Vec2(200, 100));  // centre: covers (160..240, 80..120)
        menu = Menu::create({item});
        // A second item without a handler or a position of its own, there for the lookup by tag
        // 42. The taps at (200, 100) and (500, 300) are not meant for it.
        menu->addItem(MenuItemSprite::create(solidSprite(20, 20, {}), solidSprite(20, 20, {})), 0,
                      42);
        layer->addChild(menu);
        step();
    }

    TouchLayer* below = nullptr;
    Sprite *normal = nullptr, *selected = nullptr, *disabled = nullptr;
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    int presses = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, FiresOnlyWhenTheFingerGoesDownAndUpOnTheItem) {
    struct Case {
        const char* name;
        Vec2 down, up;
        int presses;
    };
    // The item reaches from 200 - 40 = 160 to 240 across and from 100 - 20 = 80 to 120 up. Its
    // corner (160, 80) counts as inside, while (159, 100), one point further left, does not.
    const Case cases[] = {
        {"inside, lifted inside", {200, 100}, {230, 115}, 1},
        {"inside, dragged out", {200, 100}, {300, 100}, 0},
        {"outside, dragged in", {300, 100}, {200, 100}, 0},
        {"on the edge", {160, 80}, {160, 80}, 1},
        {"just outside", {159, 100}, {159, 100}, 0},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so a press left over from the row before would be counted
        // again.
        presses = 0;
        lastSender = nullptr;
        down(c.down);
        // The finger travels to the lifting point first, so the dragged rows pass through the
        // menu's move handling and not just its release.
        move(c.up);
        up(c.up);
        EXPECT_EQ(presses, c.presses) << c.name;
        if (c.presses) {
            EXPECT_EQ(lastSender, item) << c.name;
        }
    }
}

TEST_F(MenuTest, ShowsTheSelectedPictureWhileTheFingerIsDown) {
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    down({200, 100});
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    move({400, 300});  // off the item: back to normal, and lifting there does nothing
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    up({400, 300});
    EXPECT_EQ(presses, 0);
}

TEST_F(MenuTest, PicturesHangFromTheLowerLeftCornerSoAnEnlargedOneStaysCentred) {
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    EXPECT_EQ(normal->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(normal->getBoundingBox(), Rect(0, 0, 80, 40));
    // What the scaling buttons do with their pressed picture.
    Sprite* big = solidSprite(80, 40, {0, 0, 200, 255});
    big->setScale(1.1f);
    big->setPosition(Vec2(-0.05f * 80, -0.05f * 40));
    MenuItemSprite* scaled = MenuItemSprite::create(solidSprite(80, 40, {}), big);
    // Measured once the item holds the picture, because the offset only centres it when it hangs
    // from its lower-left corner: 88 × 44 placed at (-4, -2) spans -4..84 × -2..42, with its
    // middle at (40, 20).
    const Rect box = big->getBoundingBox();
    EXPECT_NEAR(box.midX(), 40, 1e-3);
    EXPECT_NEAR(box.midY(), 20, 1e-3);
    EXPECT_NEAR(box.size.width, 88, 1e-3);
    // The size comes from the normal picture; the enlarged pressed one does not widen the item to
    // 88 × 44.
    EXPECT_EQ(scaled->getContentSize(), Size(80, 40));

    // On screen, pressed: the blue picture spans 156..244 × 78..122 around the centre.
    scaled->setPosition(Vec2(500, 300));
    layer->addChild(Menu::create({scaled}));
    step();
    down({500, 300});
    // The points are written around (200, 100) and shifted by (300, 200) to where this item
    // stands: 157 becomes 457, one point inside the left edge at 456.
    for (Vec2 in : {Vec2(157, 100), Vec2(243, 100), Vec2(200, 79), Vec2(200, 121)})
        EXPECT_GT(pixelAt(in + Vec2(300, 200)).b, 150) << in.x << "," << in.y;
    for (Vec2 out : {Vec2(155, 100), Vec2(245, 100), Vec2(200, 77), Vec2(200, 123)})
        EXPECT_LT(pixelAt(out + Vec2(300, 200)).b, 10) << out.x << "," << out.y;
    up({500, 300});
}

TEST_F(MenuTest, DisabledItemShowsItsPictureIgnoresTouchesAndLetsThemThrough) {
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    tap({200, 100});
    EXPECT_EQ(presses, 0);
    // With its only item here disabled, the menu does not claim the touch, so the layer below
    // receives it.
    EXPECT_EQ(below->began, 1);
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    tap({200, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, DisabledItemWithoutADisabledPictureShowsItsNormalOne) {
    MenuItemSprite* plain =
        MenuItemSprite::create(solidSprite(10, 10, {}), solidSprite(10, 10, {}));
    plain->setEnabled(false);
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
    EXPECT_FALSE(plain->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, HiddenOrMovedAwayItemsCannotBePressed) {
    struct Case {
        const char* name;
        std::function<void()> hide, restore;
        Vec2 at;
    };
    // The first three rows hide a different level each, item, menu and layer, since an item counts
    // as hidden when anything above it is. The last tap follows the layer down: 100 - 480 = -380.
    const Case cases[] = {
        {"hidden item",
         [&] { item->setVisible(false); },
         [&] { item->setVisible(true); },
         {200, 100}},
        {"hidden menu",
         [&] { menu->setVisible(false); },
         [&] { menu->setVisible(true); },
         {200, 100}},
        {"hidden layer",
         [&] { layer->setVisible(false); },
         [&] { layer->setVisible(true); },
         {200, 100}},
        // A pop-over moves the screen under it down by one screen height: its buttons
        // lie below the screen, and a touch there is no touch on them.
        {"layer moved down, tapped where it was",
         [&] { layer->setPositionY(-480); },
         [&] { layer->setPositionY(0); },
         {200, 100}},
        {"layer moved down, tapped where it went",
         [&] { layer->setPositionY(-480); },
         [&] { layer->setPositionY(0); },
         {200, -380}},
    };
    for (const Case& c : cases) {
        presses = 0;
        below->began = 0;
        c.hide();
        tap(c.at);
        EXPECT_EQ(presses, 0) << c.name;
        c.restore();
        // The same spot works again after restoring, which shows that the hiding alone stopped the
        // press and that nothing carries over into the next row.
        tap({200, 100});
        EXPECT_EQ(presses, 1) << c.name << " (restored)";
    }
}

TEST_F(MenuTest, MenuIsAskedBeforeLayersAndSwallowsTouchesOnItems) {
    tap({200, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(below->began, 0);  // swallowed
    tap({500, 300});             // no item there: the layer gets it
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, AMenuThatStopsTakingTouchesLetsThemPass) {
    menu->setEnabled(false);
    tap({200, 100});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(below->began, 1);
    // Switched off through one setter and on again through the other: both must act on the same
    // state for the second tap to press.
    menu->setTouchEnabled(true);
    tap({200, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, ItemsAreFoundByTagAndMayCloseTheirOwnScreen) {
    ASSERT_NE(menu->getChildByTag(42), nullptr);
    EXPECT_NE(dynamic_cast<MenuItemSprite*>(menu->getChildByTag(42)), nullptr);
    // A handler that removes the layer holding the menu (a close button).
    item->setHandler([this](Ref*) {
        // Counted before the removal, which may release the menu, the item and this closure with
        // it.
        ++presses;
        layer->removeFromParent();
    });
    tap({200, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the layer below is left
    tap({200, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, AMenuLeavingTheStageStopsTakingTouches) {
    // Holds the menu alive after its parent lets go, so the pointer stays valid below and the
    // registration must end by leaving the stage, not by destruction.
    RefPtr<Menu> keep(menu);
    menu->removeFromParent();
    EXPECT_FALSE(TouchDispatcher::instance().isRegistered(menu));
    tap({200, 100});
    EXPECT_EQ(presses, 0);
}

}  // namespace
