// The alpha mask of a texture and the sprite's question "is my picture solid here?",
// for every way a sheet may store a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_stage.h"
#include "stage/alpha_mask.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/texture.h"

using namespace stage;

namespace {

// A small picture, lopsided in both directions so that a turn or a mirror shows.
// '#' is solid, '.' clear; rows from the top.
const std::vector<std::string> kPicture = {
    "#..##",
    "##...",
    "#.#.#",
};
constexpr int kW = 5, kH = 3;

bool solid(int px, int py) {
    return kPicture[size_t(py)][size_t(px)] == '#';
}

// An RGBA image of the given size, every pixel solid (the neighbours in a sheet, which a
// hit test must never read), with `put` writing the picture's pixels into it.
struct Image {
    int w, h;
    std::vector<uint8_t> rgba;
    Image(int width, int height) : w(width), h(height), rgba(size_t(width * height) * 4, 255) {}
    void set(int x, int y, bool on) { rgba[size_t(y * w + x) * 4 + 3] = on ? 255 : 0; }
    Texture* texture() const { return Texture::createFromRGBA(rgba.data(), w, h); }
};

class AlphaMaskTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

// For every pixel of the picture, the sprite must answer what the picture shows there,
// probing the pixel's centre in the sprite's space (`origin` is the picture's lower-left
// corner there, `mirrored` when drawn flipped in x).
void expectShowsPicture(const Sprite& sprite, Vec2 origin, bool mirrored, const char* how) {
    for (int py = 0; py < kH; ++py) {
        for (int px = 0; px < kW; ++px) {
            const int drawnX = mirrored ? kW - 1 - px : px;
            const Vec2 local(origin.x + float(drawnX) + 0.5f, origin.y + float(kH - py) - 0.5f);
            EXPECT_EQ(sprite.isOpaqueAt(local), solid(px, py))
                << how << ": picture pixel " << px << "," << py;
        }
    }
}

}  // namespace

TEST(AlphaMask, ThresholdRowPitchAndOutside) {
    // Two rows of three pixels, each row padded to 16 bytes; alphas 0, 63, 64 / 255, 10, 200.
    std::vector<uint8_t> px(32, 0);
    const uint8_t alphas[2][3] = {{0, 63, 64}, {255, 10, 200}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) px[size_t(y * 16 + x * 4 + 3)] = alphas[y][x];
    const AlphaMask mask = AlphaMask::fromRGBA(px.data(), 3, 2, 16);
    ASSERT_EQ(mask.width(), 3);
    ASSERT_EQ(mask.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(mask.isOpaque(x, y), alphas[y][x] >= AlphaMask::kOpaqueAlpha)
                << x << "," << y;
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}})
        EXPECT_FALSE(mask.isOpaque(x, y));
    EXPECT_TRUE(AlphaMask::fromRGBA(px.data(), 3, 2, 8).empty());  // a pitch too short for a row
    EXPECT_TRUE(AlphaMask::fromRGBA(nullptr, 3, 2, 16).empty());
}

// Widths below, at and across a word's 64 pixels, rows padded, the whole picture at once
// or in bands of rows that start inside a word: each bit is its own pixel's.
TEST(AlphaMask, EveryPixelOfWideAndBandedPicturesIsItsOwn) {
    struct Case {
        int width, height, band;  // band 0: the whole picture at once
    };
    const Case cases[] = {{1, 5, 0},   {63, 4, 0},  {64, 3, 0},  {65, 3, 0},
                          {130, 5, 0}, {200, 7, 3}, {129, 9, 2}, {64, 6, 5}};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return uint8_t(seed >> 24);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " band " +
                     std::to_string(c.band));
        const int pitch = c.width * 4 + 8;
        std::vector<uint8_t> px(size_t(pitch) * size_t(c.height));
        for (uint8_t& v : px) v = next();
        AlphaMask mask;
        if (c.band == 0) {
            mask = AlphaMask::fromRGBA(px.data(), c.width, c.height, pitch);
        } else {
            mask = AlphaMask::clear(c.width, c.height);
            for (int row = 0; row < c.height; row += c.band)
                mask.markRows(row, px.data() + size_t(row) * size_t(pitch), c.band, pitch);
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(mask.isOpaque(x, y), px[size_t(y) * size_t(pitch) + size_t(x) * 4 + 3] >=
                                                   AlphaMask::kOpaqueAlpha)
                    << x << "," << y;
    }
}

TEST_F(AlphaMaskTest, EveryStorageOfAPictureShowsThePicture) {
    // 1. The picture alone, as its own texture.
    {
        Image img(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) img.set(x, y, solid(x, y));
        Sprite* s = Sprite::createWithTexture(img.texture());
        ASSERT_NE(s, nullptr);
        expectShowsPicture(*s, {0, 0}, false, "own texture");
        s->setFlipX(true);
        expectShowsPicture(*s, {0, 0}, true, "own texture, mirrored");
    }
    // 2. In a sheet at (3, 2), surrounded by solid neighbours.
    {
        Image img(11, 7);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) img.set(3 + x, 2 + y, solid(x, y));
        Sprite* s = Sprite::createWithSpriteFrame(
            SpriteFrame::create(img.texture(), Rect(3, 2, kW, kH), false, {}, Size(kW, kH)));
        ASSERT_NE(s, nullptr);
        expectShowsPicture(*s, {0, 0}, false, "in a sheet");
    }
    // 3. Stored turned 90° clockwise at (1, 4): picture pixel (px, py) sits at stored
    //    (kH - 1 - py, px) of a kH-wide, kW-high rectangle.
    {
        Image img(6, 10);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) img.set(1 + (kH - 1 - y), 4 + x, solid(x, y));
        Sprite* s = Sprite::createWithSpriteFrame(
            SpriteFrame::create(img.texture(), Rect(1, 4, kW, kH), true, {}, Size(kW, kH)));
        ASSERT_NE(s, nullptr);
        expectShowsPicture(*s, {0, 0}, false, "turned in a sheet");
    }
    // 4. Trimmed out of a 9 × 5 original, its centre 1 right and 1 down of the original's:
    //    the picture's lower-left corner is at (3, 0) and nothing outside it is solid.
    {
        Image img(kW + 2, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) img.set(x, y, solid(x, y));
        Sprite* s = Sprite::createWithSpriteFrame(
            SpriteFrame::create(img.texture(), Rect(0, 0, kW, kH), false, {1, -1}, Size(9, 5)));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->getContentSize().width, 9);
        expectShowsPicture(*s, {3, 0}, false, "trimmed");
        for (Vec2 margin : {Vec2(1, 1), Vec2(8.5f, 1), Vec2(4, 4)})
            EXPECT_FALSE(s->isOpaqueAt(margin)) << margin.x << "," << margin.y;
    }
}

TEST_F(AlphaMaskTest, ParentPointsUndoPositionScaleAndTurn) {
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.set(x, y, solid(x, y));
    Sprite* s = Sprite::createWithTexture(img.texture());
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 50);
    s->setScale(2);
    s->setRotation(90);  // clockwise on screen: the picture's right goes down
    // By hand: parent = (100, 50) + 2 × turn(local − centre), turn(x, y) = (y, −x).
    for (int py = 0; py < kH; ++py) {
        for (int px = 0; px < kW; ++px) {
            const float lx = float(px) + 0.5f - kW / 2.0f, ly = float(kH - py) - 0.5f - kH / 2.0f;
            const Vec2 parent(100 + 2 * ly, 50 - 2 * lx);
            EXPECT_EQ(s->isOpaqueAtParentPoint(parent), solid(px, py)) << px << "," << py;
        }
    }
    EXPECT_FALSE(s->isOpaqueAtParentPoint({100 + 2 * kH, 50}));  // beside the picture
    s->setScale(0);
    EXPECT_FALSE(s->isOpaqueAtParentPoint({100, 50}));
}

TEST_F(AlphaMaskTest, PicturesThatCannotBeSeeThroughKeepNoMask) {
    Texture* jpeg = TextureCache::instance().addImage("gameoverbg.jpg");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_TRUE(jpeg->alphaMask().empty());
    Sprite* s = Sprite::createWithTexture(jpeg);
    EXPECT_TRUE(s->isOpaqueAt({10, 10}));
    Texture* png = TextureCache::instance().addImage("gproph0.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->alphaMask().width(), png->getPixelsWide());
}

TEST_F(AlphaMaskTest, TexturesWithoutPixelsCountAsSolid) {
    // A sprite on a render target (no mask) is hit anywhere inside its picture only.
    Texture* target = Texture::adopt(nullptr, 4, 4, "target");
    Sprite* s = Sprite::createWithTexture(target);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isOpaqueAt({1, 1}));
    EXPECT_FALSE(s->isOpaqueAt({5, 1}));
}
