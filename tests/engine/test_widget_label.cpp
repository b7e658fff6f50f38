// System-font labels and character-map (atlas) labels.
#include "test_widget_env.h"

using namespace stage;
using widget_test::fixture;

namespace {

using LabelTest = widget_test::StageTest;

TEST_F(LabelTest, SizeFollowsTheRenderedText) {
    Label* label = Label::create("你好", "微软雅黑", 24);
    ASSERT_NE(label, nullptr);
    const Size two = label->getContentSize();
    EXPECT_GT(two.width, 24);  // two CJK glyphs of about one em each
    EXPECT_LT(two.width, 24 * 3);
    EXPECT_GE(two.height, 24);
    EXPECT_NE(label->getTexture(), nullptr);

    label->setString("你好世界");
    EXPECT_NEAR(label->getContentSize().width, two.width * 2, 4);
    EXPECT_EQ(label->getContentSize().height, two.height);

    label->setFontSize(48);
    EXPECT_GT(label->getContentSize().height, two.height * 1.8f);

    label->setFontSize(24);
    label->setString("你好\n世界");  // a line break makes a second line
    EXPECT_NEAR(label->getContentSize().width, two.width, 2);
    EXPECT_GT(label->getContentSize().height, two.height * 1.8f);

    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
}

TEST_F(LabelTest, RewritingTheSameTextDoesNotRasteriseAgain) {
    Label* label = Label::create("剩余 10", "微软雅黑", 20);
    ASSERT_NE(label, nullptr);
    const int first = label->rasterCount();
    for (int frame = 0; frame < 5; ++frame) label->setString("剩余 10");
    label->setFontName("微软雅黑");
    label->setFontSize(20);
    EXPECT_EQ(label->rasterCount(), first);
    label->setString("剩余 9");
    EXPECT_EQ(label->rasterCount(), first + 1);
    label->setFontSize(22);
    EXPECT_EQ(label->rasterCount(), first + 2);
}

TEST_F(LabelTest, UnknownFontNamesUseTheBundledFont) {
    Label* known = Label::create("金币", "微软雅黑", 24);
    Label* unknown = Label::create("金币", "No Such Font", 24);
    ASSERT_NE(known, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(known->getContentSize(), unknown->getContentSize());
}

TEST_F(LabelTest, ColourAndAnchorApplyToTheDrawnText) {
    Label* label = Label::create("国国国", "微软雅黑", 40);
    ASSERT_NE(label, nullptr);
    label->setColor({255, 0, 0});
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(100, 100));
    layer->addChild(label);
    step();
    // Somewhere on the text's box there is red, and nothing else is drawn left of it.
    const Size s = label->getContentSize();
    int red = 0;
    for (float x = 100; x < 100 + s.width; x += 2)
        for (float y = 100; y < 100 + s.height; y += 2) {
            const Color4 c = pixelAt({x, y});
            if (c.r > 150 && c.g < 60 && c.b < 60) ++red;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(pixelAt({90, 100 + s.height / 2}).r, 0);
}

TEST_F(LabelTest, AtlasLabelSizeIsGlyphCountTimesGlyphWidth) {
    struct Case {
        const char* text;
        Size size;
    };
    const Case cases[] = {{"0", {12, 16}}, {"1234", {48, 16}}, {":10", {36, 16}}, {"", {0, 16}}};
    for (const Case& c : cases) {
        AtlasLabel* label = AtlasLabel::create(c.text, fixture("digits.png"), 12, 16, '0');
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    }
    AtlasLabel* label = AtlasLabel::create("0", fixture("digits.png"), 12, 16, '0');
    label->setString("99999");
    EXPECT_EQ(label->getString(), "99999");
    EXPECT_EQ(label->getContentSize(), Size(60, 16));
}

TEST_F(LabelTest, AtlasLabelDrawsTheGlyphAfterNineForAColon) {
    // The fixture's colon is two dots in the middle column of its cell; an 8 lights
    // its middle bar, which a colon does not.
    AtlasLabel* label = AtlasLabel::create(":8", fixture("digits.png"), 12, 16, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(300, 200));
    layer->addChild(label);
    step();
    // Cell 0 (":"): the upper dot at columns 5..6, rows 4..5 from the top.
    const Color4 dot = pixelAt({300 + 5.5f, 200 + 16 - 4.5f});
    EXPECT_GT(dot.r, 200);
    // Cell 0 has no middle bar; cell 1 ("8") has one at rows 7..8.
    EXPECT_LT(pixelAt({300 + 3.5f, 200 + 16 - 7.5f}).r, 50);
    EXPECT_GT(pixelAt({312 + 3.5f, 200 + 16 - 7.5f}).r, 200);
}

TEST_F(LabelTest, AtlasLabelWithAMissingAtlasStillHasItsSize) {
    AtlasLabel* label = AtlasLabel::create("12", fixture("no_such_atlas.png"), 10, 10, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    layer->addChild(label);
    step();  // draws nothing, does not crash
}

}  // namespace
