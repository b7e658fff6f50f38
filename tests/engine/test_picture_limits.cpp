// A picture is judged by the size its header claims before any of its pixels are
// allocated: more than 8192 pixels a side (or than the renderer's textures take) is
// refused, whatever the decoder would have tried.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "picture_bytes.h"
#include "picture_header.h"
#include "stage/files.h"
#include "stage/texture.h"

using namespace stage;
using test_support::jpegClaimingSize;
using test_support::pngClaimingSize;

namespace {

// The stage is opened for each test because the largest side depends on the renderer's textures as
// well as on the fixed limit. The header test below uses no fixture: it only parses bytes.
class PictureLimits : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

TEST(PictureHeader, GivesTheSizeThePngOrJpegClaims) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        uint32_t width, height;
    };
    const std::vector<uint8_t> png = pngClaimingSize(60000, 7);
    // A PNG's signature, chunk length, chunk type, width and height take 8 + 4 + 4 + 4 + 4 = 24
    // bytes, so 23 bytes lose the last byte of the height.
    const std::vector<uint8_t> cutPng(png.begin(), png.begin() + 23);
    std::vector<uint8_t> jpegWithFill = jpegClaimingSize(300, 200);
    // Offset 2 is just past the two-byte start marker, so the bytes become FF D8 FF FF E0. JPEG
    // allows extra FF bytes before a marker, and the reader has to skip them.
    jpegWithFill.insert(jpegWithFill.begin() + 2, 0xFF);  // a fill byte before APP0
    // Unequal sides would show width and height swapped. The segment that runs past the end claims
    // 65535 bytes in a six-byte file.
    const Case cases[] = {
        {"png", png, true, 60000, 7},
        {"png cut inside its header", cutPng, false, 0, 0},
        {"jpeg after an APP0 segment", jpegClaimingSize(65535, 1), true, 65535, 1},
        {"jpeg with a fill byte", jpegWithFill, true, 300, 200},
        {"jpeg that ends before its frame", {0xFF, 0xD8, 0xFF, 0xD9}, false, 0, 0},
        {"jpeg whose segment runs past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}, false, 0, 0},
        {"neither", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, 0, 0},
        {"nothing", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t w = 0, h = 0;
        EXPECT_EQ(pictureSizeFromHeader(c.bytes, w, h), c.read) << c.what;
        // After a failed read only the result counts; what is left in w and h is not checked.
        if (c.read) {
            EXPECT_EQ(w, c.width) << c.what;
            EXPECT_EQ(h, c.height) << c.what;
        }
    }
}

TEST_F(PictureLimits, MoreThanTheLargestSideIsRefusedBeforeDecoding) {
    // The cases below are built around 8192: with a smaller renderer limit the pictures "at the
    // limit" would be refused too, so the test stops here.
    ASSERT_EQ(Texture::largestSide(), Texture::kLargestSide) << "the software renderer sets none";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool refused;
    };
    // One side too long is enough for a refusal, however few pixels there are in all: 8193 x 1 is
    // refused while 8192 x 8192 passes.
    const Case cases[] = {
        {"png at the limit", pngClaimingSize(8192, 8192), false},
        {"png one wider", pngClaimingSize(8193, 1), true},
        {"png one taller", pngClaimingSize(1, 8193), true},
        {"png of 60000 a side", pngClaimingSize(60000, 60000), true},
        {"png of the largest size a header holds", pngClaimingSize(0xFFFFFFFF, 0xFFFFFFFF), true},
        {"jpeg of 60000 a side", jpegClaimingSize(60000, 60000), true},
        {"jpeg at the limit", jpegClaimingSize(8192, 100), false},
        {"not a picture: left to the decoder", {1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        // An empty string means the picture is not refused.
        const std::string why = Texture::refusal(c.bytes);
        EXPECT_EQ(!why.empty(), c.refused) << c.what << ": " << why;
        if (c.refused) {
            EXPECT_NE(why.find("8192"), std::string::npos) << why;
            // The 60000 × 60000 PNG would take 14 GB decoded: it is never tried.
            EXPECT_EQ(Texture::createFromImageBytes(c.bytes, c.what), nullptr) << c.what;
        }
    }
    EXPECT_NE(Texture::refusal(pngClaimingSize(60000, 60000)).find("60000 x 60000"),
              std::string::npos);
}

// Every picture of the game keeps within the limit.
TEST_F(PictureLimits, TheGamesOwnPicturesAreAllTaken) {
    for (const char* name :
         {"wupin.png", "menu3.png", "ui.png", "gameplay.png", "background.jpg", "bj0.jpg"}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Files::instance().readWhole(name, bytes)) << name;
        uint32_t w = 0, h = 0;
        // Bytes without a readable size are not refused either, so the empty refusal below proves
        // something only once the header has been read.
        EXPECT_TRUE(pictureSizeFromHeader(bytes, w, h)) << name;
        EXPECT_EQ(Texture::refusal(bytes), "") << name;
    }
}

}  // namespace
