// System-font labels and character-map (atlas) labels.
#include "label_textures.h"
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

TEST_F(LabelTest, LabelsOfOneTextFontFileAndPixelSizeShareOneRasterisation) {
    struct Case {
        const char* text;
        const char* font;
        float size;
        bool shared;  // with 金币 in 微软雅黑 at 24
    };
    const Case cases[] = {
        {"金币", "微软雅黑", 24, true},    {"金币", "No Such Font", 24, true},  // the same file
        {"金币", "微软雅黑", 24.3f, true},  // the same pixel size
        {"金币", "微软雅黑", 25, false},   {"金币 ", "微软雅黑", 24, false},
        {"金", "微软雅黑", 24, false},
    };
    Label* first = Label::create("金币", "微软雅黑", 24);
    ASSERT_NE(first, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.font + " " + std::to_string(c.size));
        Label* other = Label::create(c.text, c.font, c.size);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->getTexture(), nullptr);
        EXPECT_EQ(other->getTexture() == first->getTexture(), c.shared);
        if (c.shared) {
            EXPECT_EQ(other->getContentSize(), first->getContentSize());
        }
    }
    // A label changed to a text shown before takes that text's picture and size.
    Label* changed = Label::create("金", "微软雅黑", 24);
    changed->setString("金币");
    EXPECT_EQ(changed->getTexture(), first->getTexture());
    EXPECT_EQ(changed->getContentSize(), first->getContentSize());
}

TEST_F(LabelTest, KeptTextsStayWithinTheirBudgetTheLatestKept) {
    std::vector<Label*> labels;
    for (int i = 0; i < 60; ++i) {
        labels.push_back(Label::create("第" + std::to_string(i) + "行文字", "微软雅黑", 40));
        ASSERT_NE(labels.back()->getTexture(), nullptr);
        EXPECT_LE(label_textures::bytesKept(), label_textures::kBudgetBytes) << i;
    }
    EXPECT_EQ(Label::create("第59行文字", "微软雅黑", 40)->getTexture(),
              labels.back()->getTexture());
    // The first ones were let go: they are rasterised afresh.
    EXPECT_NE(Label::create("第0行文字", "微软雅黑", 40)->getTexture(), labels[0]->getTexture());
    // A text larger than the whole budget is not kept at all.
    const std::string wide = "一二三四五六七八九十一二三四五六七八九十";
    Label* big = Label::create(wide, "微软雅黑", 200);
    ASSERT_GT(size_t(big->getContentSize().width * big->getContentSize().height * 4),
              label_textures::kBudgetBytes);
    EXPECT_NE(Label::create(wide, "微软雅黑", 200)->getTexture(), big->getTexture());
    EXPECT_LE(label_textures::bytesKept(), label_textures::kBudgetBytes);
    // Emptying the texture cache (the stage's close) lets go of them all.
    TextureCache::instance().removeAll();
    EXPECT_EQ(label_textures::bytesKept(), 0u);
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
