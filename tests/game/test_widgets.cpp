// The scaling button, the digit label and the text pass-through.
#include <gtest/gtest.h>

#include <string>

#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "headless_stage.h"
#include "stage/sprite.h"
#include "widgets/LabelAtlasNum.h"
#include "widgets/MenuItemScale.h"

namespace {

// Each test gets a stage of its own, opened before the picture set-up that needs it and closed
// afterwards, so no nodes carry over.
class Widgets : public testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        ZwoptexUtils::getInstance()->initZwoptxUtils();
    }
    void TearDown() override { test_support::closeHeadlessStage(); }

    // Frames are compared by pointer, so equality means the very same frame, not one that looks
    // alike. A null image, or one that is not a sprite, gives null.
    static stage::SpriteFrame* frameOf(stage::Node* image) {
        auto* sprite = dynamic_cast<stage::Sprite*>(image);
        return sprite ? sprite->displayFrame() : nullptr;
    }
};

TEST_F(Widgets, DigitLabelsShowTheNumberInDecimal) {
    struct Case {
        int value;
        const char* text;
    };
    // The values cover the edges: zero must still show one digit, and 2147483647, the largest
    // 32-bit int, needs ten.
    for (const Case& c :
         {Case{0, "0"}, Case{7, "7"}, Case{1234, "1234"}, Case{2147483647, "2147483647"}}) {
        stage::AtlasLabel* label = LabelAtlasNum::create(c.value, "numh.png", 19, 22);
        ASSERT_NE(label, nullptr) << c.value;
        EXPECT_EQ(label->getString(), c.text);
        // Each digit takes one 19 by 22 cell, so "1234" is 4 × 19 = 76 wide and 22 high.
        EXPECT_EQ(label->getContentSize().width, 19.0f * std::string(c.text).size());
        EXPECT_EQ(label->getContentSize().height, 22.0f);
    }
}

TEST_F(Widgets, AScalingButtonGrowsAroundItsCentreWhilePressed) {
    int presses = 0;
    stage::MenuItemSprite* item =
        MenuItemScale::create("queding.png", "pause.png", [&presses](stage::Ref*) { ++presses; });
    ASSERT_NE(item, nullptr);
    stage::Node* normal = item->getNormalImage();
    stage::Node* selected = item->getSelectedImage();
    const stage::Size size = normal->getContentSize();
    ASSERT_GT(size.width, 0);
    EXPECT_EQ(item->getContentSize().width, size.width);

    EXPECT_EQ(frameOf(normal), frameOf(selected));
    EXPECT_FLOAT_EQ(selected->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(selected->getScaleY(), 1.1f);
    EXPECT_EQ(normal->getScaleX(), 1.0f);
    // The enlarged picture's box is the normal one grown by 5 % on every side.
    const stage::Rect grown = selected->getBoundingBox();
    // For a picture 100 wide the box runs from -5 to 105 with its middle still at 50. Growing from
    // the corner instead would give 0 to 110 and move the middle to 55.
    EXPECT_NEAR(grown.origin.x, -0.05f * size.width, 1e-3);
    EXPECT_NEAR(grown.origin.y, -0.05f * size.height, 1e-3);
    EXPECT_NEAR(grown.midX(), size.width / 2, 1e-3);
    EXPECT_NEAR(grown.midY(), size.height / 2, 1e-3);

    // The second name is the picture of the disabled state only; the pressed state reuses the
    // first.
    EXPECT_EQ(frameOf(item->getDisabledImage()),
              stage::SpriteFrameCache::instance().getSpriteFrameByName("pause.png"));
    // Activating calls the callback directly, without a touch, and must do so exactly once.
    item->activate();
    EXPECT_EQ(presses, 1);
}

TEST_F(Widgets, ASameNameButtonLooksTheSameWhenDisabled) {
    stage::MenuItemSprite* item = MenuItemScale::create("queding.png", "queding.png", {});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(frameOf(item->getDisabledImage()), frameOf(item->getNormalImage()));
    // Disabling swaps which image is visible, so the button looks unchanged only because both
    // images show the same frame.
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
}

TEST_F(Widgets, AOneFrameButtonDoesNotScale) {
    // With a single name all three states share one frame, and pressing changes neither scale nor
    // position.
    stage::MenuItemSprite* item = MenuItemScale::create("fh.png", {});
    ASSERT_NE(item, nullptr);
    for (stage::Node* image :
         {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(frameOf(image), frameOf(item->getNormalImage()));
        EXPECT_EQ(image->getScaleX(), 1.0f);
        EXPECT_EQ(image->getPosition().x, 0.0f);
    }
    EXPECT_NE(item->getNormalImage(), item->getSelectedImage()) << "three sprites";
}

TEST(Text, PassesThroughUnchanged) {
    EXPECT_EQ(a2u(""), "");
    // Bytes above 0x7F must come through one for one: twelve go in and the same twelve come out.
    EXPECT_EQ(a2u("\xE7\x81\xAB\xE7\x9C\xBC\xE9\x87\x91\xE7\x9D\x9B"),
              "\xE7\x81\xAB\xE7\x9C\xBC\xE9\x87\x91\xE7\x9D\x9B");
    // A std::string cannot be built from a null pointer, so a2u has to turn null into an empty
    // text itself.
    EXPECT_EQ(a2u(nullptr), "");
}

}  // namespace
