// A decoded picture is kept once: after its first upload the renderer holds the pixels
// and the texture only what it takes to decode them again, which a renderer opened later
// (the stage closed and opened again) still gets right.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "sdl/sdl_display.h"
#include "stage/alpha_mask.h"
#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "stage/texture.h"

using namespace stage;

namespace {

// The picture filling the middle of the frame, as the frame's pixels.
std::vector<uint8_t> drawn(Texture* texture) {
    Scene* scene = test_support::runEmptyScene();
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(400, 240);
    scene->addChild(s);
    test_support::runSteps(1);
    return test_support::readFrame().rgba;
}

struct MadeFrom {
    const char* what;
    std::function<Texture*()> make;
    bool keepsPixels;  // made from pixels: nothing to decode again from
};

class TextureUploadTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

}  // namespace

TEST_F(TextureUploadTest, DecodedPixelsGoOnceUploadedAndComeBackForANewRenderer) {
    const std::string file = "gy.png";  // a small picture of the game's assets
    const MadeFrom cases[] = {
        {"an image file", [&] { return TextureCache::instance().addImage(file); }, false},
        {"image bytes",
         [&] {
             std::vector<uint8_t> bytes;
             Files::instance().readWhole(file, bytes);
             return Texture::createFromImageBytes(bytes, "bytes");
         },
         false},
        {"pixels",
         [] {
             std::vector<uint8_t> rgba(64 * 32 * 4);
             for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + (i % 4 == 3) * 255);
             return Texture::createFromRGBA(rgba.data(), 64, 32, "pixels");
         },
         true},
    };
    for (const MadeFrom& c : cases) {
        SCOPED_TRACE(c.what);
        // Made while no renderer is open: the decoded pixels wait for the first frame.
        test_support::closeHeadlessStage();
        RefPtr<Texture> texture(c.make());
        ASSERT_TRUE(texture);
        ASSERT_NE(texture->native()->surface, nullptr);
        const auto solid = [&] {
            std::vector<bool> bits;
            const AlphaMask& mask = texture->alphaMask();
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x) bits.push_back(mask.isOpaque(x, y));
            return bits;
        };
        const std::vector<bool> solidBefore = solid();
        ASSERT_FALSE(solidBefore.empty());
        test_support::openHeadlessStage();
        const std::vector<uint8_t> first = drawn(texture.get());
        EXPECT_EQ(texture->native()->surface != nullptr, c.keepsPixels);
        // Taps still see the picture's shape.
        EXPECT_EQ(solid(), solidBefore);

        // Drawn again on the same renderer: the uploaded copy serves.
        EXPECT_EQ(drawn(texture.get()), first);

        // Made while a renderer is open: drawn the same. A software renderer (this one)
        // keeps textures in memory as the surface is kept: the picture waits for its first
        // draw to be copied there, and then only it is kept.
        TextureCache::instance().removeAll();  // the file is read anew
        RefPtr<Texture> again(c.make());
        ASSERT_TRUE(again);
        ASSERT_NE(again.get(), texture.get());
        ASSERT_TRUE(sdl::isSoftware(sdl::renderer()));
        EXPECT_EQ(again->native()->texture, nullptr);
        EXPECT_EQ(drawn(again.get()), first);
        EXPECT_NE(again->native()->texture, nullptr);
        EXPECT_EQ(again->native()->surface != nullptr, c.keepsPixels);

        // A new renderer gets the same picture.
        test_support::closeHeadlessStage();
        test_support::openHeadlessStage();
        EXPECT_EQ(drawn(texture.get()), first);
        EXPECT_EQ(texture->native()->surface != nullptr, c.keepsPixels);
    }
}

// Pictures decoded ahead, side by side, come out as the textures decoded when asked for:
// the same pixels drawn, the same shape for taps, the same reports for a file that cannot
// be read or decoded; decodes still in hand go with the cache. On the software renderer a
// picture written in bands is inflated straight into its texture: no decoded copy of it
// is held beside the texture, even before it is first drawn.
TEST_F(TextureUploadTest, APictureDecodedAheadIsTheOneDecodedWhenAskedFor) {
    const std::string broken = ::testing::TempDir() + "decoded_ahead_broken.png";
    std::ofstream(broken, std::ios::binary) << "not a picture";
    const std::string banded = "menu1.png";
    const std::vector<std::string> files{"gy.png", "fm.jpg", "ks.png", "no_such_picture.png",
                                         broken, banded};
    struct Seen {
        std::vector<uint8_t> frame;
        std::vector<bool> solid;
        bool operator==(const Seen&) const = default;
    };
    std::vector<std::string> reports;
    const auto look = [&](bool ahead) {
        TextureCache::instance().removeAll();
        reports.clear();
        setAssetErrorHandler([&](const std::string& file, const std::string& reason) {
            reports.push_back(file + ": " + reason);
        });
        if (ahead) TextureCache::instance().decodeAhead(files);
        std::vector<Seen> seen;
        for (const std::string& file : files) {
            Texture* t = TextureCache::instance().addImage(file);
            Seen s;
            if (t && ahead && file == banded) {
                EXPECT_EQ(t->native()->surface, nullptr) << file;
                EXPECT_NE(t->native()->texture, nullptr) << file;
            }
            if (t) {
                s.frame = drawn(t);
                const AlphaMask& mask = t->alphaMask();
                for (int y = 0; y < mask.height(); ++y)
                    for (int x = 0; x < mask.width(); ++x) s.solid.push_back(mask.isOpaque(x, y));
            }
            seen.push_back(s);
        }
        return seen;
    };
    const std::vector<Seen> asked = look(false);
    const std::vector<std::string> askedReports = reports;
    ASSERT_EQ(askedReports.size(), 2u);  // the missing file, the broken one
    EXPECT_FALSE(asked[0].solid.empty());
    EXPECT_TRUE(asked[1].solid.empty());  // a JPEG is solid throughout
    EXPECT_FALSE(asked[1].frame.empty());
    EXPECT_EQ(look(true), asked);
    EXPECT_EQ(reports, askedReports);

    TextureCache::instance().decodeAhead(files);
    TextureCache::instance().removeAll();
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    Texture* again = TextureCache::instance().addImage("gy.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(drawn(again), asked[0].frame);
    setAssetErrorHandler({});
}
