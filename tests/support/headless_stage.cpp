/*
 * Drives the one process-wide stage for tests. Both ways of opening it go through the same
 * preparation; after that tests run steps or queue taps, and read pixels back either through the
 * stage or straight from its SDL renderer. Pictures come back as four bytes a pixel, rows from the
 * top, while points are given with y counting upwards. Helpers that switch a stage or display
 * setting put the old value back before they return, so one reading does not change how later
 * frames are drawn.
 */
#include "headless_stage.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "display.h"
#include "sdl/render_context_sdl.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_display.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/scene.h"
#include "stage/stage.h"

namespace test_support {

namespace {

// Closes any open stage and sets up what every test stage shares: silent message boxes, the
// game's assets, the design resolution and a 60 Hz frame step.
stage::Stage& prepareStage() {
    stage::Stage& st = stage::Stage::instance();
    // The stage is a singleton that outlives a single test, so one left open earlier is closed
    // before the new settings are made.
    if (st.isOpen()) st.close();
    stage::setMessageBoxHeadless(true);
    stage::clearMessageBoxRecord();
    stage::Files::instance().setAssetsDir(SHARP_EYES_ASSETS_DIR);
    st.setDesignResolution(800, 480);
    st.setFrameInterval(1.0 / 60.0);
    return st;
}

}  // namespace

void openHeadlessStage() {
    stage::Stage& st = prepareStage();
    stage::StageConfig config;
    config.headless = true;
    config.title = "test";
    // ASSERT_TRUE returns from this function alone; the caller carries on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(st.open(config)) << "the headless stage did not open";
}

bool openWindowStage(int width, int height) {
    stage::Stage& st = prepareStage();
    stage::StageConfig config;
    config.windowWidth = width;
    config.windowHeight = height;
    config.title = "bench";
    return st.open(config);
}

void closeHeadlessStage() {
    stage::Stage::instance().close();
}

void runSteps(int n) {
    for (int i = 0; i < n; ++i) stage::Stage::instance().step();
}

stage::Scene* runEmptyScene() {
    stage::Scene* scene = stage::Scene::create();
    stage::Stage::instance().runWithScene(scene);
    return scene;
}

void tap(stage::Vec2 point) {
    stage::Stage::instance().queueTouchDown(point);
    stage::Stage::instance().queueTouchUp(point);
}

Frame::Pixel Frame::at(float x, float y) const {
    // Flips y and drops fractions: in a frame 480 high, y 0 is row 479 and y 479.9 is row 0, while
    // y 480 gives row -1 and falls to the check below.
    int px = int(x), py = height - 1 - int(y);
    // Points outside give transparent black instead of a failure, and so does every point of a 0 ×
    // 0 frame.
    if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
    const uint8_t* p = &rgba[(size_t(py) * width + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Frame readFrame() {
    Frame f;
    EXPECT_TRUE(stage::Stage::instance().readFrame(f.rgba, f.width, f.height));
    return f;
}

bool windowKeepsFrames() {
    return stage::display::windowKeepsFrames();
}

int mixerBufferSamples() {
    return stage::sdl::mixerBufferSamples();
}

DrawnPicture drawInPicture(const std::function<void(stage::RenderContext&)>& draw, bool oneByOne,
                           bool smallOffscreen) {
    DrawnPicture out;
    SDL_Renderer* r = stage::sdl::renderer();
    EXPECT_NE(r, nullptr);
    if (!r) return out;
    const stage::Size design = stage::Stage::instance().getWinSize();
    const int w = int(design.width), h = int(design.height);
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    EXPECT_NE(target, nullptr) << SDL_GetError();
    if (!target) return out;
    SDL_SetRenderTarget(r, target);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 70, 80, 90, 255);
    SDL_RenderClear(r);
    stage::SdlRenderContext ctx;
    ctx.setBatching(oneByOne ? stage::DrawBatcher::Mode::OneByOne
                             : stage::DrawBatcher::Mode::Reordered);
    ctx.setSmallOffscreen(smallOffscreen);
    ctx.begin(r, w, h, design);
    draw(ctx);
    // Must come before the count and the read, so that any draws the batcher still holds reach the
    // target.
    ctx.finish();
    out.calls = ctx.drawCalls();
    out.rgba.assign(size_t(w) * h * 4, 0);
    // SDL reads from the current render target, so this has to happen before the target is reset.
    // At 800 × 480 a row is 3200 bytes.
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4), 0);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    return out;
}

Frame windowPixels() {
    Frame f;
    SDL_Renderer* r = stage::sdl::renderer();
    if (!r) return f;
    SDL_GetRendererOutputSize(r, &f.width, &f.height);
    f.rgba.assign(size_t(f.width) * size_t(f.height) * 4, 0);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    // A failed read empties rgba but leaves width and height set, so test rgba for emptiness.
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, f.rgba.data(), f.width * 4) != 0)
        f.rgba.clear();
    for (size_t i = 3; i < f.rgba.size(); i += 4) f.rgba[i] = 255;
    return f;
}

Frame windowDrawnWhole() {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (!scene) return Frame{};
    const bool keep = stage::display::keepsFrames();
    // With keeping off, the whole scene is painted again; no step runs, so the scene itself does
    // not advance.
    stage::display::setKeepFrames(false);
    stage::display::drawFrame(
        [&](stage::RenderContext& c) { scene->visit(c, stage::Transform::identity()); });
    stage::display::setKeepFrames(keep);
    return windowPixels();
}

long keptFrameDifference(std::string* where) {
    stage::Stage& st = stage::Stage::instance();
    const bool caching = st.isDrawCaching();
    st.setDrawCaching(true);
    Frame kept, whole;
    const bool keptRead = st.readFrame(kept.rgba, kept.width, kept.height);
    st.setDrawCaching(false);
    const bool wholeRead = st.readFrame(whole.rgba, whole.width, whole.height);
    // Restored before the check below, so that a failed read also leaves caching as it was.
    st.setDrawCaching(caching);
    if (!keptRead || !wholeRead || kept.rgba.size() != whole.rgba.size()) return -1;
    long differing = 0;
    for (size_t i = 0; i + 4 <= kept.rgba.size(); i += 4) {
        if (std::memcmp(kept.rgba.data() + i, whole.rgba.data() + i, 4) == 0) continue;
        // The increment stands first so that pixels are counted even when `where` is null; `where`
        // stays untouched if nothing differs.
        if (differing++ == 0 && where) {
            // At width 800, byte offset 3204 is pixel 801, reported as "x 1 row 1".
            const size_t pixel = i / 4;
            *where = "x " + std::to_string(pixel % size_t(kept.width)) + " row " +
                     std::to_string(pixel / size_t(kept.width));
        }
    }
    return differing;
}

std::string makeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir =
        std::filesystem::temp_directory_path() /
        ("stage-test-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // The process id keeps parallel runs apart and the counter separates calls within one run; a
    // reused id could still meet an old folder, hence the removal.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string testDataPath(const std::string& name) {
    return std::string(SHARP_EYES_TEST_DATA_DIR) + "/" + name;
}

std::vector<uint8_t> readTexture(SDL_Renderer* r, SDL_Texture* t, int width, int height) {
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &blend);
    SDL_SetRenderTarget(r, target);
    // Blending would mix translucent texels with the target's contents. The texture belongs to the
    // caller, so its own mode is put back at the end.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    // Null rectangles stretch the whole texture over the target, so width and height must be the
    // texture's own size for texels to map one to one.
    SDL_RenderCopy(r, t, nullptr, nullptr);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    SDL_SetTextureBlendMode(t, blend);
    return pixels;
}

}  // namespace test_support
