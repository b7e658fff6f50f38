// The double-size set of pictures: which set a screen gets, and that a double-size sheet or
// picture gives the same frames, sizes and tap answers in points as its usual one.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_stage.h"
#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/label.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "stage/texture.h"

using namespace stage;

namespace {

TEST(PictureScale, TheDoubleSetFromTwoPixelsAPointOn) {
    struct Case {
        float pixelsPerPoint;
        int scale;
    };
    // A desktop window at the design size, a large window, a phone's 2.4 and 3.6.
    for (const Case& c : {Case{1.0f, 1}, Case{1.5f, 1}, Case{1.99f, 1}, Case{2.0f, 2},
                          Case{2.4375f, 2}, Case{3.6f, 2}, Case{0.5f, 1}}) {
        EXPECT_EQ(pictureScaleFor(c.pixelsPerPoint), c.scale) << c.pixelsPerPoint;
    }
}

TEST(PictureScale, TheDoubleSizeCopyLivesInItsFolderUnderTheSameName) {
    EXPECT_EQ(doubleSizeName("wupin.png"), "2x/wupin.png");
    EXPECT_EQ(doubleSizeName("fonts/x.plist"), "2x/fonts/x.plist");
    EXPECT_EQ(doubleSizeName("2x/wupin.png"), "");  // already one
    EXPECT_EQ(doubleSizeName("/abs/wupin.png"), "");
    EXPECT_EQ(doubleSizeName(""), "");
}

TEST(PictureScale, TheStageChoosesByItsScreenUnlessTold) {
    // Headless the drawing is the design's 800 × 480 pixels: one pixel a point.
    test_support::openHeadlessStage();
    EXPECT_EQ(TextureCache::instance().pictureScale(), 1);
    test_support::closeHeadlessStage();

    Stage& st = Stage::instance();
    st.setDesignResolution(800, 480);
    StageConfig config;
    config.headless = true;
    config.pictureScale = 2;
    ASSERT_TRUE(st.open(config));
    EXPECT_EQ(TextureCache::instance().pictureScale(), 2);
    st.close();
    test_support::openHeadlessStage();  // back to what every other test expects
    EXPECT_EQ(TextureCache::instance().pictureScale(), 1);
    test_support::closeHeadlessStage();
}

// An asset folder with a small sheet and its double-size copy: the copy's pixels are the
// usual ones each made a 2 × 2 block, so every tap must answer the same in points.
// Texts are drawn with the pixels of the chosen set too, and take the same points.
TEST(DoubleSizeText, ALabelTakesTheSamePointsAtTwoPixelsAPoint) {
    test_support::openHeadlessStage();
    struct Case {
        const char* text;
        float size;
    };
    for (const Case& c : {Case{"眼睛", 24}, Case{"发光的东西", 22}, Case{"金币 1200 ×3", 18},
                          Case{"确定要退出游戏吗？\n第 7 天", 20}, Case{"", 16}}) {
        SCOPED_TRACE(c.text);
        TextureCache::instance().removeAll();
        TextureCache::instance().setPictureScale(1);
        Label* usual = Label::create(c.text, "微软雅黑", c.size);
        ASSERT_NE(usual, nullptr);
        const Size points = usual->getContentSize();
        TextureCache::instance().removeAll();
        TextureCache::instance().setPictureScale(2);
        Label* twice = Label::create(c.text, "微软雅黑", c.size);
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(twice->getContentSize(), points);
        if (!twice->getTexture()) continue;  // the empty text
        EXPECT_EQ(twice->getTexture()->getScale(), 2);
        EXPECT_EQ(twice->getTexture()->getPixelsWide(), 2 * usual->getTexture()->getPixelsWide());
        EXPECT_EQ(twice->getTexture()->getContentSize(), usual->getTexture()->getContentSize());
    }
    TextureCache::instance().setPictureScale(1);
    test_support::closeHeadlessStage();
}

class DoubleSizeSheet : public ::testing::Test {
  protected:
    static constexpr int kW = 24, kH = 12;

    void SetUp() override {
        test_support::openHeadlessStage();
        dir_ = test_support::makeTempDir("double-size");
        std::filesystem::create_directories(dir_ + "/2x");
        writePicture(dir_ + "/sheet.png", 1);
        writePicture(dir_ + "/2x/sheet.png", 2);
        writePicture(dir_ + "/lone.png", 1);
        writePicture(dir_ + "/2x/only-double.png", 2);
        writePicture(dir_ + "/broken-double.png", 1);
        std::ofstream(dir_ + "/2x/broken-double.png") << "not a picture";
        writeSheet(dir_ + "/sheet.plist", 1);
        writeSheet(dir_ + "/2x/sheet.plist", 2);
        Files::instance().setAssetsDir(dir_);
    }
    void TearDown() override {
        TextureCache::instance().setPictureScale(1);
        test_support::closeHeadlessStage();
        std::filesystem::remove_all(dir_);
    }

    // Texel (x, y) of the usual picture is solid where (x + 2y) % 5 < 2, see-through
    // elsewhere, with a colour of its own.
    static void writePicture(const std::string& path, int scale) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kW * scale, kH * scale, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        auto* pixels = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const int ux = x / scale, uy = y / scale;
                uint8_t* p = pixels + y * s->pitch + x * 4;
                p[0] = uint8_t(ux * 10);
                p[1] = uint8_t(uy * 20);
                p[2] = 200;
                p[3] = (ux + 2 * uy) % 5 < 2 ? 255 : 0;
            }
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    // Two frames: one upright, one stored turned and trimmed (format 2, in the sheet's own
    // pixels).
    static void writeSheet(const std::string& path, int k) {
        auto rect = [k](int x, int y, int w, int h) {
            return "{{" + std::to_string(x * k) + "," + std::to_string(y * k) + "},{" +
                   std::to_string(w * k) + "," + std::to_string(h * k) + "}}";
        };
        auto pair = [k](int a, int b) {
            // Appended piece by piece: GCC 12 warns falsely about "{" + std::string at -O3.
            std::string text = "{";
            text += std::to_string(a * k);
            text += ',';
            text += std::to_string(b * k);
            text += '}';
            return text;
        };
        std::ofstream out(path);
        out << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)"
            << "<key>up.png</key><dict><key>frame</key><string>" << rect(0, 0, 10, 12)
            << "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
            << "<key>sourceSize</key><string>" << pair(10, 12) << "</string></dict>"
            << "<key>turned.png</key><dict><key>frame</key><string>" << rect(12, 2, 8, 10)
            << "</string><key>offset</key><string>" << pair(1, -1)
            << "</string><key>rotated</key><true/><key>sourceSize</key><string>" << pair(12, 14)
            << "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2"
            << "</integer><key>textureFileName</key><string>sheet.png</string></dict></dict>"
            << "</plist>";
    }

    // What a frame looks like to the game: its geometry, its sprite's size and corners,
    // and its tap mask over a grid of points.
    struct Seen {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original, textureSize, spriteSize;
        Vertex corners[4];
        std::string taps;
    };
    static Seen look(const std::string& name) {
        Seen seen;
        SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
        EXPECT_NE(f, nullptr) << name;
        if (!f) return seen;
        seen.rect = f->getRect();
        seen.rotated = f->isRotated();
        seen.offset = f->getOffset();
        seen.original = f->getOriginalSize();
        seen.textureSize = f->getTexture()->getContentSize();
        Sprite* sprite = Sprite::createWithSpriteFrame(f);
        seen.spriteSize = sprite->getContentSize();
        sprite->quadCorners(seen.corners);
        for (float y = 0.25f; y < seen.spriteSize.height; y += 0.5f)
            for (float x = 0.25f; x < seen.spriteSize.width; x += 0.5f)
                seen.taps += sprite->isOpaqueAt(Vec2(x, y)) ? '#' : '.';
        return seen;
    }

    std::string dir_;
};

TEST_F(DoubleSizeSheet, FramesSizesAndTapsComeOutInTheSamePoints) {
    auto& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(TextureCache::instance().find("sheet.png")->getScale(), 1);
    const Seen up = look("up.png"), turned = look("turned.png");

    frames.removeAll();
    TextureCache::instance().removeAll();
    TextureCache::instance().setPictureScale(2);
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    Texture* doubled = TextureCache::instance().find("sheet.png");  // the usual name
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->getScale(), 2);
    EXPECT_EQ(doubled->getPixelsWide(), 2 * kW);
    EXPECT_EQ(doubled->getName(), "2x/sheet.png");

    for (const auto& [name, usual] : {std::pair{"up.png", up}, std::pair{"turned.png", turned}}) {
        SCOPED_TRACE(name);
        const Seen twice = look(name);
        EXPECT_EQ(twice.rect, usual.rect);
        EXPECT_EQ(twice.rotated, usual.rotated);
        EXPECT_EQ(twice.offset, usual.offset);
        EXPECT_EQ(twice.original, usual.original);
        EXPECT_EQ(twice.textureSize, usual.textureSize);
        EXPECT_EQ(twice.spriteSize, usual.spriteSize);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(twice.corners[i].pos, usual.corners[i].pos) << i;
            EXPECT_FLOAT_EQ(twice.corners[i].u, usual.corners[i].u) << i;
            EXPECT_FLOAT_EQ(twice.corners[i].v, usual.corners[i].v) << i;
        }
        EXPECT_EQ(twice.taps, usual.taps);
        // The fixture has both kinds of texel under each frame.
        EXPECT_NE(usual.taps.find('#'), std::string::npos);
        EXPECT_NE(usual.taps.find('.'), std::string::npos);
    }
}

TEST_F(DoubleSizeSheet, APictureWithoutACopyLoadsAsItIs) {
    TextureCache::instance().setPictureScale(2);
    Texture* lone = TextureCache::instance().addImage("lone.png");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->getScale(), 1);
    EXPECT_EQ(lone->getContentSize(), Size(kW, kH));
    Texture* sheet = TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getScale(), 2);
    EXPECT_EQ(sheet->getContentSize(), Size(kW, kH));
    // A whole picture as a sprite covers its points either way.
    EXPECT_EQ(Sprite::createWithTexture(sheet)->getContentSize(), Size(kW, kH));
}

// The usual set is whole: a usual picture that is missing is missing, whatever copy the
// double-size set has (its load says so).
TEST_F(DoubleSizeSheet, TheUsualSetNeverReachesForTheDoubleSizeCopies) {
    TextureCache::instance().setPictureScale(1);
    EXPECT_EQ(chosenCopyOf("only-double.png"), std::make_pair(std::string("only-double.png"), 1));
    EXPECT_EQ(TextureCache::instance().addImage("only-double.png"), nullptr);
    setAssetErrorHandler({});  // forget the report, for the tests after this one
    TextureCache::instance().setPictureScale(2);
    EXPECT_EQ(chosenCopyOf("only-double.png"),
              std::make_pair(std::string("2x/only-double.png"), 2));
    EXPECT_EQ(chosenCopyOf("missing.png"), std::make_pair(std::string("missing.png"), 1));
}

// A double-size copy that cannot be used (one larger than the renderer's largest texture is
// refused the same way): the usual picture stands in, and nothing is reported missing.
TEST_F(DoubleSizeSheet, ADoubleSizeCopyThatCannotBeUsedGivesWayToTheUsualOne) {
    TextureCache::instance().setPictureScale(2);
    Texture* t = TextureCache::instance().addImage("broken-double.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getScale(), 1);
    EXPECT_EQ(t->getContentSize(), Size(kW, kH));
    EXPECT_FALSE(assetErrorReported());
}

TEST_F(DoubleSizeSheet, TheUsualSetLoadsTheUsualPictures) {
    TextureCache::instance().setPictureScale(1);
    Texture* sheet = TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getScale(), 1);
    EXPECT_EQ(sheet->getPixelsWide(), kW);
}

}  // namespace
