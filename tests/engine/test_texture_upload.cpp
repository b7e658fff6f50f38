// A decoded picture is kept once: after its first upload the renderer holds the pixels
// and the texture only what it takes to decode them again, which a renderer opened later
// (the stage closed and opened again) still gets right.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "sdl/sdl_display.h"
#include "stage/alpha_mask.h"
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
