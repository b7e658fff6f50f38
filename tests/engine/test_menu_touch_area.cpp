// Menu items' touch areas: grown around a small picture to a fingertip's 54 points, kept
// on the screen, and split between neighbours too close for both to grow.
#include "test_widget_env.h"

using namespace stage;
using widget_test::solidSprite;

namespace {

class TouchArea : public widget_test::StageTest {
  protected:
    // A w × h item centred at `at`, in `menu` (a new menu on the layer when null).
    MenuItem* addItem(Vec2 at, float w, float h, Menu* menu = nullptr) {
        const int iw = int(w), ih = int(h);
        MenuItemSprite* item = MenuItemSprite::create(
            solidSprite(iw, ih, {200, 0, 0, 255}), solidSprite(iw, ih, {0, 200, 0, 255}), nullptr,
            [this](Ref* sender) { pressed = sender; });
        item->setPosition(at);
        if (!menu) {
            menu = Menu::create();
            layer->addChild(menu);
        }
        menu->addItem(item);
        return item;
    }
    // Which item a tap at p presses (null: none).
    Ref* tapped(Vec2 p) {
        pressed = nullptr;
        tap(p);
        return pressed;
    }
    Ref* pressed = nullptr;
};

bool sameRect(const Rect& a, const Rect& b) {
    return std::abs(a.minX() - b.minX()) < 0.01f && std::abs(a.minY() - b.minY()) < 0.01f &&
           std::abs(a.maxX() - b.maxX()) < 0.01f && std::abs(a.maxY() - b.maxY()) < 0.01f;
}

TEST_F(TouchArea, ASmallPictureTakesTouchesFromAFingertipsSquareAroundIt) {
    MenuItem* item = addItem({400, 240}, 30, 20);
    step();
    EXPECT_TRUE(sameRect(touchAreaOf(item), Rect(373, 213, 54, 54)));
    EXPECT_EQ(tapped({426, 266}), item);
    EXPECT_EQ(tapped({428, 240}), nullptr);
    EXPECT_EQ(tapped({400, 268}), nullptr);
    // A picture larger than that is its own area.
    MenuItem* large = addItem({150, 240}, 100, 60);
    step();
    EXPECT_TRUE(sameRect(touchAreaOf(large), Rect(100, 210, 100, 60)));
    // At the screen's corner the square moves in: a finger cannot touch beyond the edge.
    MenuItem* corner = addItem({15, 15}, 30, 30);
    step();
    EXPECT_TRUE(sameRect(touchAreaOf(corner), Rect(0, 0, 54, 54)));
}

TEST_F(TouchArea, NeighboursTooCloseSplitTheRoomBetweenThem) {
    struct Case {
        const char* name;
        float bWidth;   // B's picture, 10 points right of A's (A: 285..315)
        bool sameMenu;  // B in A's menu or in a menu of its own
        bool bMenuTakesTouches;
        float border;  // where A's area ends and B's begins
    };
    const Case cases[] = {
        {"two small ones, one menu", 30, true, true, 320},
        {"two small ones, two menus", 30, false, true, 320},
        {"a large neighbour keeps to its picture: the small one takes the gap", 100, true, true,
         325},
        {"a menu that takes no touches is no neighbour", 30, false, false, 327},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->removeAllChildren();
        MenuItem* a = addItem({300, 240}, 30, 30);
        Menu* menuOfA = dynamic_cast<Menu*>(a->getParent());
        MenuItem* b =
            addItem({325 + c.bWidth / 2, 240}, c.bWidth, 60, c.sameMenu ? menuOfA : nullptr);
        dynamic_cast<Menu*>(b->getParent())->setEnabled(c.bMenuTakesTouches);
        step();
        const Rect areaA = touchAreaOf(a);
        EXPECT_NEAR(areaA.maxX(), c.border, 0.01f);
        EXPECT_NEAR(areaA.minX(), 273, 0.01f);
        EXPECT_NEAR(areaA.size.height, 54, 0.01f);  // the other way it grows as alone
        if (!c.bMenuTakesTouches) continue;
        const Rect areaB = touchAreaOf(b);
        EXPECT_NEAR(areaB.minX(), std::min(c.border, 325.0f), 0.01f);
        EXPECT_EQ(tapped({c.border - 1, 240}), a);
        EXPECT_EQ(tapped({c.border + 1, 240}), b);
    }
}

TEST_F(TouchArea, NeighboursAboveAndBelowSplitTheHeight) {
    MenuItem* below = addItem({400, 200}, 60, 30);  // 185..215
    MenuItem* above = addItem({400, 235}, 60, 30);  // 220..250
    step();
    EXPECT_NEAR(touchAreaOf(below).maxY(), 217.5f, 0.01f);
    EXPECT_NEAR(touchAreaOf(above).minY(), 217.5f, 0.01f);
    EXPECT_NEAR(touchAreaOf(below).minY(), 173, 0.01f);
    EXPECT_EQ(tapped({400, 217}), below);
    EXPECT_EQ(tapped({400, 218}), above);
}

}  // namespace
