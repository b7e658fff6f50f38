// A PNG read a band of rows at a time straight into its texture (as a GPU renderer takes
// the game's pictures) gives the very pixels and the very mask of solid texels that the
// picture decoded whole gives; what the band reader does not take, or cannot read, is left
// to the whole decode.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "png_rows.h"
#include "sdl/banded_upload_sdl.h"
#include "sdl/sdl_display.h"
#include "stage/alpha_mask.h"

namespace {

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture decoded whole, as RGBA rows.
std::vector<uint8_t> decodedWhole(const std::vector<uint8_t>& bytes, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    width = rgba->w;
    height = rgba->h;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + size_t(y) * width * 4,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(width) * 4);
    SDL_FreeSurface(rgba);
    return pixels;
}

// The texture's pixels, copied unblended into a target and read back.
class PngBandsTest : public ::testing::Test {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

// Every picture of the game: the sheets are taller than many bands and their heights are
// not whole bands; the small ones fit in one.
TEST_F(PngBandsTest, EveryPictureOfTheGameArrivesAsItDecodesWhole) {
    SDL_Renderer* r = stage::sdl::renderer();
    ASSERT_NE(r, nullptr);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SHARP_EYES_ASSETS_DIR)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<uint8_t> bytes = fileBytes(entry.path());
        int width = 0, height = 0;
        const std::vector<uint8_t> whole = decodedWhole(bytes, width, height);
        int w = 0, h = 0;
        stage::AlphaMask mask;
        SDL_Texture* t = stage::sdl::decodePngIntoTexture(r, bytes, w, h, mask);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        EXPECT_TRUE(test_support::readTexture(r, t, w, h) == whole);
        EXPECT_TRUE(mask == stage::AlphaMask::fromRGBA(whole.data(), w, h, w * 4));
        EXPECT_TRUE(stage::pngReadInBands(bytes));
        SDL_DestroyTexture(t);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(PngBandsTest, PicturesNotReadInBandsAreLeftToTheWholeDecode) {
    SDL_Renderer* r = stage::sdl::renderer();
    const std::vector<uint8_t> png =
        fileBytes(std::filesystem::path(SHARP_EYES_ASSETS_DIR) / "particle_glow.png");
    const std::vector<uint8_t> jpeg =
        fileBytes(std::filesystem::path(SHARP_EYES_ASSETS_DIR) / "bj0.jpg");
    // Broken off inside its pixel data: told its size, then failed (no texture is left).
    const std::vector<uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    // Its pixel data damaged: libpng's check of the data fails.
    std::vector<uint8_t> damaged = png;
    for (size_t i = png.size() / 2; i < png.size() / 2 + 64; ++i) damaged[i] ^= 0x5a;
    // A PNG without alpha (colour type 2) is not one the band reader takes.
    std::vector<uint8_t> rgbPng;
    {
        SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 24, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 10, 200, 30));
        const std::string path = ::testing::TempDir() + "png_bands_rgb.png";
        ASSERT_EQ(IMG_SavePNG(rgb, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(rgb);
        rgbPng = fileBytes(path);
        std::filesystem::remove(path);
    }
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        bool takenByHeader;
    };
    for (const Case& c : {Case{"a JPEG", &jpeg, false}, Case{"a PNG without alpha", &rgbPng, false},
                          Case{"a cut PNG", &cut, true}, Case{"a damaged PNG", &damaged, true}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stage::pngReadInBands(*c.bytes), c.takenByHeader);
        int w = 0, h = 0;
        stage::AlphaMask mask;
        EXPECT_EQ(stage::sdl::decodePngIntoTexture(r, *c.bytes, w, h, mask), nullptr);
        EXPECT_TRUE(mask.empty());
    }

    // A reader's callback that stops the reading fails it.
    stage::PngRowsReader stopAtFirstBand;
    stopAtFirstBand.size = [](int, int) { return true; };
    stopAtFirstBand.band = [](int, const uint8_t*, int) { return false; };
    EXPECT_EQ(stage::readPngRows(png, 8, stopAtFirstBand), stage::PngRows::Failed);
    EXPECT_EQ(stage::readPngRows(jpeg, 8, stopAtFirstBand), stage::PngRows::Declined);
}

// The mask filled in bands that start and end inside one 64-bit word is the mask made
// from the whole picture.
TEST(AlphaMaskRows, BandsThatShareAWordMakeTheWholeMask) {
    const int width = 13, height = 11;  // 143 texels: bands end mid-word
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
    for (int i = 0; i < width * height; ++i) rgba[size_t(i) * 4 + 3] = (i * 37 % 5) ? 255 : 10;
    const stage::AlphaMask whole =
        stage::AlphaMask::fromRGBA(rgba.data(), width, height, width * 4);
    for (const int band : {1, 2, 3, 5, 11}) {
        SCOPED_TRACE(band);
        stage::AlphaMask inBands = stage::AlphaMask::clear(width, height);
        for (int y = 0; y < height; y += band)
            inBands.markRows(y, rgba.data() + size_t(y) * width * 4, std::min(band, height - y),
                             width * 4);
        EXPECT_TRUE(inBands == whole);
    }
}

}  // namespace
