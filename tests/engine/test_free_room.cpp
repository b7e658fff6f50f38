// Room in a sheet's texture for a small picture: never within a texel of a frame, and
// found wherever there is any.
#include <gtest/gtest.h>

#include "free_room.h"
#include "test_widget_env.h"

using namespace stage;

namespace {

// Checks the search for unused texels in a texture, first alone on a table of layouts, then
// through the texture cache, which lodges pictures and texts in a sheet. The helper here is the
// yardstick: two rectangles are apart when at least one empty row or column of texels lies between
// them. A frame 40 wide at x 0 thus allows a neighbour from x 41.
bool apart(const TexelRect& a, const TexelRect& b) {
    return a.x >= b.x + b.w + 1 || b.x >= a.x + a.w + 1 || a.y >= b.y + b.h + 1 ||
           b.y >= a.y + a.h + 1;
}

TEST(FreeRoom, KeepsATexelFromEveryFrameAndFindsRoomWhereThereIsAny) {
    struct Case {
        std::string what;
        int width, height;
        std::vector<TexelRect> taken;
        int w, h;
        bool found;
    };
    // Several sizes sit right on the limit. Beside a frame 40 wide, 64 - 40 - 1 leaves 23 columns,
    // so 24 fails. Under frames 20 and 25 high the taller counts: 64 - 25 - 1 = 38 rows. Between
    // two frames the gap is 44 - 20 = 24, less a texel on each side, 22. The texture's own edge
    // needs no spare texel.
    const std::vector<Case> cases = {
        {"an empty texture", 64, 64, {}, 10, 10, true},
        {"beside a frame", 64, 64, {{0, 0, 40, 64}}, 23, 64, true},
        {"a texel too wide beside a frame", 64, 64, {{0, 0, 40, 64}}, 24, 10, false},
        {"under a row of frames", 64, 64, {{0, 0, 30, 20}, {31, 0, 33, 25}}, 64, 38, true},
        {"between frames only", 64, 64, {{0, 0, 20, 64}, {44, 0, 20, 64}}, 22, 30, true},
        {"larger than the texture", 16, 16, {}, 17, 4, false},
        {"a full texture", 32, 32, {{0, 0, 32, 32}}, 1, 1, false},
        {"nothing asked", 32, 32, {}, 0, 4, false},
    };
    for (const Case& c : cases) {
        const std::optional<TexelRect> room = findFreeRoom(c.width, c.height, c.taken, c.w, c.h);
        ASSERT_EQ(room.has_value(), c.found) << c.what;
        if (!room) continue;
        EXPECT_EQ(room->w, c.w) << c.what;
        EXPECT_EQ(room->h, c.h) << c.what;
        EXPECT_TRUE(room->x >= 0 && room->y >= 0 && room->x + room->w <= c.width &&
                    room->y + room->h <= c.height)
            << c.what;
        for (const TexelRect& t : c.taken) EXPECT_TRUE(apart(*room, t)) << c.what;
    }
}

class SheetRoomTest : public widget_test::StageTest {};

TEST_F(SheetRoomTest, APictureAskedForASheetIsKeptInItClearOfItsFrames) {
    TextureCache& cache = TextureCache::instance();
    const std::string plist = test_support::testDataPath("sheet_format2.plist");
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(plist));
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName("f2_plain.png");
    ASSERT_NE(frame, nullptr);
    Texture* sheet = frame->getTexture();
    const std::string sheetFile = test_support::testDataPath("fixture_sheet.png");
    // The sheet must be the same object under its file name, since rooms are asked for by name
    // while the frames are looked up by texture.
    ASSERT_EQ(cache.find(sheetFile), sheet);
    const std::vector<TexelRect> frames = frameRectsOn(sheet);
    // With no frames the loop at the end would pass without checking anything.
    ASSERT_FALSE(frames.empty());

    // One asked for before it is loaded, one after; one too wide for the sheet.
    const std::string before = test_support::testDataPath("lone.png");
    const std::string wide = widget_test::fixture("digits.png");
    cache.lodgeIn(before, sheetFile);
    Texture* a = cache.addImage(before);
    Texture* b = cache.addImage(wide);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    cache.lodgeIn(wide, sheetFile);
    EXPECT_EQ(b->lodgedHost(), nullptr) << "wider than the sheet";
    ASSERT_EQ(a->lodgedHost(), sheet);
    // The picture's place is widened by a texel on each side, so the border around it must keep
    // clear too: a picture 4 texels wide at x 10 is checked as x 9, width 6.
    const TexelRect room{a->lodgedX() - 1, a->lodgedY() - 1, a->getPixelsWide() + 2,
                         a->getPixelsHigh() + 2};
    for (const TexelRect& f : frames) EXPECT_TRUE(apart(room, f));
}

TEST_F(SheetRoomTest, ATextsRoomIsGivenAgainOnlyOnceItsTextureHasGone) {
    TextureCache& cache = TextureCache::instance();
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(
        test_support::testDataPath("sheet_format2.plist")));
    const std::string sheetFile = test_support::testDataPath("fixture_sheet.png");
    Texture* sheet = cache.find(sheetFile);
    ASSERT_NE(sheet, nullptr);
    cache.lodgeTextsIn(sheetFile);
    const std::vector<uint8_t> px(size_t(6) * 5 * 4, 200);
    auto text = [&] {
        RefPtr<Texture> t = Texture::createFromRGBA(px.data(), 6, 5, "text");
        cache.lodgeText(t.get());
        EXPECT_EQ(t->lodgedHost(), sheet);
        return t;
    };
    RefPtr<Texture> first = text();
    const int x = first->lodgedX(), y = first->lodgedY();
    RefPtr<Texture> second = text();
    EXPECT_FALSE(second->lodgedX() == x && second->lodgedY() == y) << "two texts in one room";
    // The second text keeps its room, so the place given back is the first one's; a third of the
    // same 6 x 5 size fits it exactly.
    first.reset();
    step();  // the pool lets the first texture go
    RefPtr<Texture> third = text();
    EXPECT_EQ(third->lodgedX(), x);
    EXPECT_EQ(third->lodgedY(), y);
    cache.lodgeTextsIn("");
}

}  // namespace
