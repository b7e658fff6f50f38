// The game's double-size pictures: every sheet has one, each gives the same frames in the
// same points as its usual sheet, and every double-size picture covers its usual one's points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "stage/files.h"
#include "stage/plist.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/texture.h"

using namespace stage;

namespace {

struct FrameSeen {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    Size textureSize;
    std::string taps;  // the tap mask at every point's centre, '#' solid
};

std::string tapsOf(SpriteFrame* frame) {
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    std::string taps;
    const Size size = sprite->getContentSize();
    for (float y = 0.5f; y < size.height; y += 1)
        for (float x = 0.5f; x < size.width; x += 1)
            taps += sprite->isOpaqueAt(Vec2(x, y)) ? '#' : '.';
    return taps;
}

// The share of points where two masks of one frame answer differently.
double disagreement(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return double(differ) / double(a.size());
}

std::vector<std::string> frameNames(const std::string& plist) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(Files::instance().readWhole(plist, bytes)) << plist;
    std::vector<std::string> names;
    const PlistValue root = PlistValue::parse(bytes);
    if (const PlistValue* frames = root.find("frames"))
        for (const auto& [name, value] : frames->dict()) names.push_back(name);
    return names;
}

// The sheet's frames as loaded with the given set of pictures, and its picture's scale.
std::map<std::string, FrameSeen> framesAt(const std::string& plist, int scale, int& loadedScale) {
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    TextureCache::instance().setPictureScale(scale);
    std::map<std::string, FrameSeen> seen;
    loadedScale = 0;
    if (!SpriteFrameCache::instance().addSpriteFramesWithFile(plist)) return seen;
    for (const std::string& name : frameNames(plist)) {
        SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
        if (!f) continue;
        seen[name] = {f->getRect(),
                      f->isRotated(),
                      f->getOffset(),
                      f->getOriginalSize(),
                      f->getTexture()->getContentSize(),
                      tapsOf(f)};
        loadedScale = f->getTexture()->getScale();
    }
    return seen;
}

// Of a frame's points, the most at which its two masks may differ (edges).
constexpr double kMostEdge = 0.12;

class DoubleSizeAssets : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override {
        TextureCache::instance().setPictureScale(1);
        test_support::closeHeadlessStage();
    }
};

TEST_F(DoubleSizeAssets, EverySheetHasOneWithTheSameFramesInTheSamePoints) {
    const char* sheets[] = {"anniu.plist", "jineng.plist", "ui.plist",    "wupin.plist",
                            "menu.plist",  "menu1.plist",  "menu3.plist", "gameplay.plist"};
    for (const char* sheet : sheets) {
        SCOPED_TRACE(sheet);
        ASSERT_TRUE(Files::instance().exists(doubleSizeName(sheet)));
        int usualScale = 0, doubleScale = 0;
        const auto usual = framesAt(sheet, 1, usualScale);
        const auto twice = framesAt(sheet, 2, doubleScale);
        EXPECT_EQ(usualScale, 1);
        EXPECT_EQ(doubleScale, 2);
        ASSERT_FALSE(usual.empty());
        ASSERT_EQ(twice.size(), usual.size());
        double worst = 0;
        for (const auto& [name, u] : usual) {
            SCOPED_TRACE(name);
            const auto it = twice.find(name);
            ASSERT_NE(it, twice.end());
            const FrameSeen& t = it->second;
            EXPECT_EQ(t.rect, u.rect);
            EXPECT_EQ(t.rotated, u.rotated);
            EXPECT_EQ(t.offset, u.offset);
            EXPECT_EQ(t.original, u.original);
            EXPECT_EQ(t.textureSize, u.textureSize);
            // The same picture: its finer mask differs at the edges only. A picture drawn
            // anew with another outline in one set and not the other differs over much of
            // its frame (one of the same outline passes: the masks cannot tell colours).
            EXPECT_LT(disagreement(t.taps, u.taps), kMostEdge);
            worst = std::max(worst, disagreement(t.taps, u.taps));
        }
        std::printf("%s: masks differ at %.1f %% of a frame's points at most\n", sheet,
                    100 * worst);
    }
}

TEST_F(DoubleSizeAssets, EveryDoubleSizePictureIsTwiceItsUsualOne) {
    const std::filesystem::path folder =
        std::filesystem::path(Files::instance().getAssetsDir()) / kDoubleSizeFolder;
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(Files::instance().exists(name)) << "a copy without its usual picture";
        if (ext != ".png" && ext != ".jpg") continue;
        TextureCache::instance().removeAll();
        TextureCache::instance().setPictureScale(1);
        Texture* usual = TextureCache::instance().addImage(name);
        ASSERT_NE(usual, nullptr);
        const Size points = usual->getContentSize();
        const int usualWide = usual->getPixelsWide(), usualHigh = usual->getPixelsHigh();
        TextureCache::instance().removeAll();
        TextureCache::instance().setPictureScale(2);
        Texture* doubled = TextureCache::instance().addImage(name);
        ASSERT_NE(doubled, nullptr);
        EXPECT_EQ(doubled->getScale(), 2);
        EXPECT_EQ(doubled->getPixelsWide(), 2 * usualWide);
        EXPECT_EQ(doubled->getPixelsHigh(), 2 * usualHigh);
        EXPECT_EQ(doubled->getContentSize(), points);
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

}  // namespace
