// The window and renderer. Headless runs use SDL's offscreen video driver with the
// software renderer, so frames can be drawn and read back without a display.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "display.h"
#include "screen_fit.h"
#include "sdl/kept_frame_sdl.h"
#include "sdl/render_context_sdl.h"
#include "sdl/sdl_display.h"
#include "sdl/window_keep_probe.h"

namespace stage {

namespace {
struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* readTarget = nullptr;  // design-size picture for read-back
    std::vector<SDL_Texture*> targetPool;
    bool poolTargets = true;  // false from a release of the spare ones to the next take
    uint64_t generation = 0;
    bool headless = false;
    Size design{800, 480};
    SdlRenderContext context;
    bool keepFrames = true;  // draw only what changed (see StageConfig::drawCaching)
    KeptFrame windowFrame, readFrame;
    WindowKeepProbe windowKeeps;  // whether the window itself can be the kept frame
    uint64_t presented = 0;
    FitBox fit;                 // where the design area was drawn on the window last
    bool bandsPainted = false;  // the window's pixels beside that area are black
};
DisplayState& state() {
    static DisplayState s;
    return s;
}
}  // namespace

namespace sdl {
SDL_Renderer* renderer() {
    return state().renderer;
}
SDL_Window* window() {
    return state().window;
}
uint64_t rendererGeneration() {
    return state().generation;
}
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SDL_Texture* takeTarget(int width, int height) {
    auto& pool = state().targetPool;
    state().poolTargets = true;
    for (size_t i = 0; i < pool.size(); ++i) {
        int w = 0, h = 0;
        SDL_QueryTexture(pool[i], nullptr, nullptr, &w, &h);
        if (w == width && h == height) {
            SDL_Texture* t = pool[i];
            pool.erase(pool.begin() + long(i));
            return t;
        }
    }
    if (!state().renderer) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(state().renderer, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void returnTarget(SDL_Texture* target) {
    constexpr size_t kKept = 4;
    auto& pool = state().targetPool;
    if (state().poolTargets && pool.size() < kKept)
        pool.push_back(target);
    else
        SDL_DestroyTexture(target);
}

size_t spareTargets() {
    return state().targetPool.size();
}
}  // namespace sdl

namespace display {

// Decoded pictures are large buffers that live only until the renderer has them. glibc
// raises its threshold for serving an allocation from a mapping of its own each time such
// a buffer is freed; the next ones then come from its heap, which keeps their memory when
// they are freed in turn. A fixed threshold gives every freed picture back.
void keepLargeBuffersMapped() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

bool open(const StageConfig& config, Size design) {
    auto& s = state();
    if (s.renderer) return true;
    keepLargeBuffersMapped();
    s.headless = config.headless;
    s.design = design;
    const char* drawAll = SDL_getenv("SHARP_EYES_DRAW_ALL");
    s.keepFrames = config.drawCaching && !(drawAll && *drawAll && *drawAll != '0');
    s.presented = 0;
    if (config.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Keep the window surface in memory: no GL context behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "stage: SDL video: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const int w = config.windowWidth > 0 ? config.windowWidth : int(design.width);
    const int h = config.windowHeight > 0 ? config.windowHeight : int(design.height);
    // High density: the drawing buffer has the screen's own pixels (a browser page's canvas
    // would otherwise be drawn at one pixel per CSS pixel and blurred up).
    Uint32 flags = config.headless
                       ? SDL_WINDOW_HIDDEN
                       : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        std::fprintf(stderr, "stage: cannot open a window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return false;
    }
    if (!config.headless)
        s.renderer = SDL_CreateRenderer(
            s.window, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer)
        s.renderer =
            SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) {
        std::fprintf(stderr, "stage: cannot make a renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return false;
    }
    ++s.generation;
    s.windowKeeps.restart();
    s.fit = FitBox{};
    s.bandsPainted = false;
    return true;
}

void close() {
    auto& s = state();
    s.windowFrame.reset();
    s.readFrame.reset();
    if (s.readTarget) SDL_DestroyTexture(s.readTarget);
    s.readTarget = nullptr;
    for (SDL_Texture* t : s.targetPool) SDL_DestroyTexture(t);
    s.targetPool.clear();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    ++s.generation;  // textures made on the old renderer went with it
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    s.window = nullptr;
}

// A window-sized target of the main menu's ripple would otherwise stay through every
// round. One still in use now (a kept frame holds the pictures it was drawn with over the
// next frames that change) is freed when it comes back, unless off-screen drawing took a
// target again meanwhile.
void releaseSpareTargets() {
    for (SDL_Texture* t : state().targetPool) SDL_DestroyTexture(t);
    state().targetPool.clear();
    state().poolTargets = false;
}

bool isOpen() {
    return state().renderer != nullptr;
}

float pixelsPerPoint() {
    auto& s = state();
    int w = 0, h = 0;
    if (!s.renderer || SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) return 1;
    if (s.design.width <= 0 || s.design.height <= 0 || w <= 0 || h <= 0) return 1;
    return std::min(float(w) / s.design.width, float(h) / s.design.height);
}
bool isHeadless() {
    return state().headless;
}
void setDesignSize(Size design) {
    state().design = design;
}

void setKeepFrames(bool keep) {
    auto& s = state();
    // The kept pictures stay as they are: each still matches the drawing it was last
    // brought up to, so switching back on draws only what changed since then.
    s.keepFrames = keep;
}

bool keepsFrames() {
    return state().keepFrames;
}

void frameLost() {
    state().windowFrame.reset();
    state().bandsPainted = false;
}

bool outputSize(int& width, int& height) {
    width = height = 0;
    return state().renderer && SDL_GetRendererOutputSize(state().renderer, &width, &height) == 0 &&
           width > 0 && height > 0;
}

namespace {
// Draws go to the design area's box on the window: SDL's viewport moves them there, and
// the clips, copies and reads on the window are taken within it.
void useFit(SDL_Renderer* renderer, const FitBox& fit, int outW, int outH) {
    SDL_SetRenderTarget(renderer, nullptr);
    if (fit.fillsWindow(outW, outH)) {
        SDL_RenderSetViewport(renderer, nullptr);
        return;
    }
    const SDL_Rect box{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderSetViewport(renderer, &box);
}

// Black on the window's pixels around the design area's box.
void paintBands(SDL_Renderer* renderer, const FitBox& fit, int outW, int outH) {
    if (fit.fillsWindow(outW, outH)) return;
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    const SDL_Rect bands[4] = {
        {0, 0, outW, fit.y},
        {0, fit.y + fit.height, outW, outH - fit.y - fit.height},
        {0, fit.y, fit.x, fit.height},
        {fit.x + fit.width, fit.y, outW - fit.x - fit.width, fit.height},
    };
    for (const SDL_Rect& band : bands)
        if (band.w > 0 && band.h > 0) SDL_RenderFillRect(renderer, &band);
    useFit(renderer, fit, outW, outH);
}
}  // namespace

uint64_t presentedFrames() {
    return state().presented;
}

bool windowKeepsFrames() {
    auto& s = state();
    return s.renderer && (sdl::isSoftware(s.renderer) ||
                          s.windowKeeps.answer() == WindowKeepProbe::Answer::Keeps);
}

int drawFrame(const std::function<void(RenderContext&)>& draw) {
    auto& s = state();
    if (!s.renderer) return 0;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    const FitBox fit = fitDesign(outW, outH, s.design);
    if (!(fit == s.fit)) {
        // The window or the design took another shape: what the window shows is no frame
        // of this one.
        s.fit = fit;
        frameLost();
    }
    const int w = fit.width, h = fit.height;
    useFit(s.renderer, fit, outW, outH);
    if (s.keepFrames) {
        // The window shows the kept picture; nothing changed, nothing is drawn or shown
        // again (the window keeps showing the last frame).
        // The software renderer draws into the window's own pixels, which stay from one
        // frame to the next: they are the kept picture. So are those of a window that
        // keeps what it was sent (found out by the probe). Other windows may lose theirs
        // when shown, so the picture is a texture copied to the window.
        const bool probing = s.windowKeeps.awaitsRead();
        if (probing) {
            const SDL_Rect first{0, 0, 1, 1};
            uint32_t pixel = 0;
            if (SDL_RenderReadPixels(s.renderer, &first, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
                pixel = 0;
            s.windowKeeps.read(pixel);
        }
        const bool onWindow =
            sdl::isSoftware(s.renderer) || s.windowKeeps.answer() == WindowKeepProbe::Answer::Keeps;
        // Where most of a frame changed, drawing it whole on the window costs less than
        // drawing it into the picture and copying that.
        constexpr double kDirectShare = 0.5;
        // While the probe's mark is up, the picture is shown again over it even when
        // nothing changed.
        if (!s.windowFrame.update(s.renderer, w, h, s.design, draw, s.context, onWindow,
                                  kDirectShare) &&
            !(probing && s.windowFrame.picture()))
            return 0;
        int calls = s.context.drawCalls();
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetClipRect(s.renderer, nullptr);
        SDL_Texture* picture = s.windowFrame.picture();
        if (picture && !s.windowFrame.drewDirect()) {
            SDL_RenderCopy(s.renderer, picture, nullptr, nullptr);
            ++calls;
        }
        if (picture && s.windowKeeps.answer() == WindowKeepProbe::Answer::Unknown) {
            // The probe's mark: the next frame copies the whole picture over it.
            const uint32_t c = s.windowKeeps.markColor();
            SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(s.renderer, Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255);
            const SDL_Rect first{0, 0, 1, 1};
            SDL_RenderFillRect(s.renderer, &first);
            s.windowKeeps.marked();
        }
        // A window that keeps its pixels keeps its bands too; any other is given them
        // with every frame it shows.
        if (!onWindow || !s.bandsPainted) {
            paintBands(s.renderer, fit, outW, outH);
            s.bandsPainted = onWindow;
        }
        SDL_RenderPresent(s.renderer);
        ++s.presented;
        return calls;
    }
    // Drawn whole on the window: a picture kept there is gone.
    s.windowFrame.reset();
    s.bandsPainted = false;
    s.context.setSmallOffscreen(false);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);  // the whole window, bands and all
    s.context.begin(s.renderer, w, h, s.design);
    draw(s.context);
    s.context.finish();
    SDL_RenderPresent(s.renderer);
    ++s.presented;
    return s.context.drawCalls();
}

namespace {
// The design area drawn into a picture of width × height pixels and read back.
bool readDesignArea(const std::function<void(RenderContext&)>& draw, int width, int height,
                    std::vector<uint8_t>& rgba) {
    auto& s = state();
    if (s.keepFrames) {
        // The frame as the kept picture shows it: drawn where it changed since the last
        // read, read back whole.
        s.readFrame.update(s.renderer, width, height, s.design, draw, s.context);
        if (!s.readFrame.picture()) return false;
        SDL_SetRenderTarget(s.renderer, s.readFrame.picture());
        rgba.assign(size_t(width) * height * 4, 0);
        const bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                             rgba.data(), width * 4) == 0;
        SDL_SetRenderTarget(s.renderer, nullptr);
        if (!ok) std::fprintf(stderr, "stage: cannot read the frame: %s\n", SDL_GetError());
        return ok;
    }
    s.context.setSmallOffscreen(false);
    int w = 0, h = 0;
    if (s.readTarget && (SDL_QueryTexture(s.readTarget, nullptr, nullptr, &w, &h) != 0 ||
                         w != width || h != height)) {
        SDL_DestroyTexture(s.readTarget);
        s.readTarget = nullptr;
    }
    if (!s.readTarget)
        s.readTarget = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_TARGET, width, height);
    if (!s.readTarget) {
        std::fprintf(stderr, "stage: no read-back target: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(s.renderer, s.readTarget);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    s.context.begin(s.renderer, width, height, s.design);
    draw(s.context);
    s.context.finish();
    rgba.assign(size_t(width) * height * 4, 0);
    const bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                         width * 4) == 0;
    SDL_SetRenderTarget(s.renderer, nullptr);
    if (!ok) std::fprintf(stderr, "stage: cannot read the frame: %s\n", SDL_GetError());
    return ok;
}
}  // namespace

bool drawAndRead(const std::function<void(RenderContext&)>& draw, std::vector<uint8_t>& rgba,
                 int& width, int& height) {
    auto& s = state();
    if (!s.renderer) return false;
    // The frame as the window shows it: the design area at the window's scale, with the
    // bands beside it where the window has another shape.
    if (!outputSize(width, height)) {
        width = int(s.design.width);
        height = int(s.design.height);
    }
    const FitBox fit = fitDesign(width, height, s.design);
    if (fit.fillsWindow(width, height)) return readDesignArea(draw, width, height, rgba);
    std::vector<uint8_t> inside;
    if (!readDesignArea(draw, fit.width, fit.height, inside)) return false;
    rgba.assign(size_t(width) * height * 4, 0);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // black bands
    const size_t row = size_t(fit.width) * 4;
    for (int y = 0; y < fit.height; ++y)
        std::copy_n(inside.data() + size_t(y) * row, row,
                    rgba.data() + (size_t(fit.y + y) * width + fit.x) * 4);
    return true;
}

bool savePng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "stage: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

Vec2 windowToDesign(float px, float py, Size design) {
    int w = int(design.width), h = int(design.height);
    if (state().window) SDL_GetWindowSize(state().window, &w, &h);
    if (w <= 0 || h <= 0) return Vec2(px, design.height - py);
    // Window points to the renderer's pixels (more of them on a dense screen), then into
    // the design area's box there.
    int outW = w, outH = h;
    if (!outputSize(outW, outH)) outW = w, outH = h;
    const FitBox fit = fitDesign(outW, outH, design);
    const float x = px * float(outW) / float(w) - float(fit.x);
    const float y = py * float(outH) / float(h) - float(fit.y);
    return Vec2(x * design.width / float(fit.width),
                design.height - y * design.height / float(fit.height));
}

}  // namespace display
}  // namespace stage
