// Property lists, sheet parsing in both formats, frames by name, and the texture cache.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "headless_stage.h"
#include "stage/plist.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "stage/texture.h"

using namespace stage;
using test_support::testDataPath;

namespace {

// Follows sprite sheet data from text to what a sprite shows: property list text becomes values, a
// sheet's list fills the frame cache, its frames hold a texture from the texture cache, and
// sprites made by frame name take their size and corners from them. The parser tests need no stage
// and are plain tests; the others use this fixture, which opens a headless stage before each test
// and closes it afterwards. The frame and texture caches are reached through shared instances and
// the tests check exact entry counts, so each test relies on starting with both caches empty.
class SheetTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

// The bytes are copied without a terminating zero, so the parser has to stop at the vector's
// length; an empty string arrives as an empty vector.
PlistValue parseText(const std::string& xml) {
    return PlistValue::parse(std::vector<uint8_t>(xml.begin(), xml.end()));
}

}  // namespace

TEST(Plist, ReadsEveryValueKind) {
    const PlistValue v = parseText(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>name</key><string>fire</string>
        <key>count</key><integer>42</integer>
        <key>speed</key><real>-2.5</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>numeric</key><string>7.25</string>
        <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
        <key>blob</key><data>SGVs
        bG8=</data>
        <key>nested</key><dict><key>deep</key><string>yes</string></dict>
    </dict></plist>)");
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.getString("name"), "fire");
    EXPECT_EQ(v.getNumber("count"), 42);
    EXPECT_EQ(v.getNumber("speed"), -2.5);
    EXPECT_TRUE(v.getBool("on"));
    // The default passed here is the opposite of the stored value, so false can only have come
    // from the list and not from the fallback.
    EXPECT_FALSE(v.getBool("off", true));
    // The value is stored as a string element, yet text that reads as a number is converted on
    // request.
    EXPECT_EQ(v.getNumber("numeric"), 7.25);
    EXPECT_EQ(v.getNumber("name", -1), -1);  // not a number: the default
    EXPECT_EQ(v.getNumber("missing", 3), 3);
    // A fatal check, because the lines below dereference what find returns.
    ASSERT_NE(v.find("list"), nullptr);
    ASSERT_EQ(v.find("list")->array().size(), 3u);
    EXPECT_EQ(v.find("list")->array()[1].asString(), "two");
    EXPECT_TRUE(v.find("list")->array()[2].isDict());
    const auto& blob = v.find("blob")->data();
    // The base64 text is split by a line break and indentation in the list, so this also shows
    // that whitespace inside data is skipped.
    EXPECT_EQ(std::string(blob.begin(), blob.end()), "Hello");
    EXPECT_EQ(v.find("nested")->getString("deep"), "yes");
}

TEST(Plist, MalformedInputGivesNone) {
    // In turn: no input at all, text without markup, a list cut off before its dict closes, and a
    // complete element that is not a plist.
    for (const char* bad : {"", "not xml", "<plist><dict><key>a</key>", "<other/>"})
        EXPECT_EQ(parseText(bad).kind(), PlistValue::Kind::None) << bad;
}

TEST(Plist, PointSizeAndRectStrings) {
    EXPECT_EQ(parsePointString("{3,-4.5}"), Vec2(3, -4.5f));
    EXPECT_EQ(parseSizeString("{ 16 , 8 }"), Size(16, 8));
    EXPECT_EQ(parseRectString("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    // One missing number voids the whole rectangle: the 1, 2 and 30 that could be read are not
    // kept.
    EXPECT_EQ(parseRectString("{{1,2},{30}}"), Rect());
    EXPECT_EQ(parsePointString("junk"), Vec2());
}

TEST_F(SheetTest, BothFormatsGiveTheSameFrames) {
    // The second pass loads its sheet while the first sheet's frames are still cached; the f2_ and
    // f3_ prefixes keep their names apart.
    for (const char* format : {"2", "3"}) {
        SCOPED_TRACE(std::string("format ") + format);
        const std::string sheet = testDataPath(std::string("sheet_format") + format + ".plist");
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(sheet));
        const std::string prefix = std::string("f") + format + "_";
        auto frame = [&](const char* name) {
            return SpriteFrameCache::instance().getSpriteFrameByName(prefix + name);
        };
        ASSERT_NE(frame("plain.png"), nullptr);
        ASSERT_NE(frame("turned.png"), nullptr);
        ASSERT_NE(frame("trimmed.png"), nullptr);

        EXPECT_EQ(frame("plain.png")->getRect(), Rect(0, 0, 16, 8));
        EXPECT_FALSE(frame("plain.png")->isRotated());
        // Rotated: the rectangle keeps the picture's own (unturned) size.
        EXPECT_EQ(frame("turned.png")->getRect(), Rect(16, 0, 16, 8));
        EXPECT_TRUE(frame("turned.png")->isRotated());
        EXPECT_EQ(frame("trimmed.png")->getOffset(), Vec2(2, -2));
        EXPECT_EQ(frame("trimmed.png")->getOriginalSize(), Size(16, 16));
        // The texture named in the metadata, next to the sheet, shared by all frames.
        Texture* texture = frame("plain.png")->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 64);
        EXPECT_EQ(texture->getPixelsHigh(), 32);
        EXPECT_EQ(frame("turned.png")->getTexture(), texture);
    }
    // Format 3 aliases name the same frame.
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("f3_alias.png"),
              SpriteFrameCache::instance().getSpriteFrameByName("f3_plain.png"));
    // Both sheets are loaded by now, so a count of one means they name the same image and the
    // second load reused the cached texture.
    EXPECT_EQ(TextureCache::instance().size(), 1u);
}

TEST_F(SheetTest, SpritesTakeTheUntrimmedSizeOfTheirFrame) {
    ASSERT_TRUE(
        SpriteFrameCache::instance().addSpriteFramesWithFile(testDataPath("sheet_format2.plist")));
    Sprite* turned = Sprite::createWithSpriteFrameName("f2_turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->getContentSize(), Size(16, 8));
    Sprite* trimmed = Sprite::createWithSpriteFrameName("f2_trimmed.png");
    EXPECT_EQ(trimmed->getContentSize(), Size(16, 16));
    Vertex corners[4];
    trimmed->quadCorners(corners);
    // Centred in 16 × 16 would be at (4, 4); the offset moves it by (2, -2).
    EXPECT_EQ(corners[0].pos, Vec2(6, 2));
    // The trimmed part is 8 × 8, so the opposite corner is (6 + 8, 2 + 8).
    EXPECT_EQ(corners[3].pos, Vec2(14, 10));
    trimmed->setFlipX(true);  // mirrored about the untrimmed rectangle's middle
    trimmed->quadCorners(corners);
    // The part spanned x 6 to 14 in a box 16 wide; mirrored it spans 16 - 14 = 2 to 16 - 6 = 10.
    // Corner 0 is still the lower left one, and y does not change.
    EXPECT_EQ(corners[0].pos, Vec2(2, 2));
    trimmed->setFlipX(false);

    trimmed->setSpriteFrame("f2_plain.png");
    // Changing the frame also replaces the content size, here from the 16 × 16 of the trimmed
    // frame.
    EXPECT_EQ(trimmed->getContentSize(), Size(16, 8));
    EXPECT_TRUE(trimmed->isFrameDisplayed(
        SpriteFrameCache::instance().getSpriteFrameByName("f2_plain.png")));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
}

TEST_F(SheetTest, RemovingASheetsFramesLeavesTheOthers) {
    auto& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile(testDataPath("sheet_format2.plist")));
    ASSERT_TRUE(frames.addSpriteFramesWithFile(testDataPath("sheet_format3.plist")));
    EXPECT_EQ(frames.size(), 7u);  // three each plus an alias
    // Loading a sheet a second time finds the same names and adds no duplicates, so the count
    // stays at seven.
    ASSERT_TRUE(frames.addSpriteFramesWithFile(testDataPath("sheet_format2.plist")));  // again
    EXPECT_EQ(frames.size(), 7u);
    frames.removeSpriteFramesFromFile(testDataPath("sheet_format2.plist"));
    // Seven less the three frames of format 2 leaves the three of format 3 and their alias.
    EXPECT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames.getSpriteFrameByName("f2_plain.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("f3_plain.png"), nullptr);
}

TEST_F(SheetTest, UnreadableSheetsAreRefused) {
    const std::string dir = test_support::makeTempDir("sheets");
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the loader.
        std::ofstream(dir + "/" + name) << text;
        return dir + "/" + name;
    };
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(dir + "/missing.plist"));
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(
        write("broken.plist", "<plist><dict>")));
    // This list is well formed and gives a known format; it is refused because the texture it
    // names does not exist.
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(
        write("no_texture.plist",
              "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
              "<integer>2</integer><key>textureFileName</key><string>nothing.png</string></dict></"
              "dict></plist>")));
    EXPECT_EQ(SpriteFrameCache::instance().size(), 0u);
}

TEST_F(SheetTest, PurgeDropsOnlyTexturesNothingUses) {
    auto& textures = TextureCache::instance();
    ASSERT_TRUE(
        SpriteFrameCache::instance().addSpriteFramesWithFile(testDataPath("sheet_format2.plist")));
    Texture* lone = textures.addImage(testDataPath("lone.png"));
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(textures.addImage(testDataPath("lone.png")), lone);  // shared
    // The RefPtr keeps the sprite alive through the drain below and lets the test choose the
    // moment it is freed.
    RefPtr<Sprite> sprite(Sprite::create(testDataPath("lone.png")));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    // Drops the references still waiting in the pool; otherwise the sprite would outlive the reset
    // below and its texture would still count as used.
    AutoreleasePool::drain();

    textures.purgeUnused();  // the frames keep the sheet's texture, the sprite the lone one
    EXPECT_EQ(textures.size(), 2u);
    sprite.reset();
    // With the sprite gone nothing but the cache holds this texture, so the purge frees it; the
    // raw pointer lone must not be used from here on.
    textures.purgeUnused();
    EXPECT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures.find(testDataPath("lone.png")), nullptr);
    // The cached frames were the last users of the sheet's texture, so they have to go before a
    // purge can empty the cache.
    SpriteFrameCache::instance().removeSpriteFramesFromFile(testDataPath("sheet_format2.plist"));
    textures.purgeUnused();
    EXPECT_EQ(textures.size(), 0u);
    EXPECT_EQ(textures.addImage(testDataPath("no-such.png")), nullptr);
}
