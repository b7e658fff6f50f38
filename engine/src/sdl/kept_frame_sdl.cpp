#include "sdl/kept_frame_sdl.h"

#include <cstdio>

#include "sdl/sdl_display.h"

namespace stage {

KeptFrame::~KeptFrame() {
    // The renderer (and its textures) may be gone already at exit: leave the picture.
    picture_ = nullptr;
}

void KeptFrame::reset() {
    if (picture_ && generation_ == sdl::rendererGeneration() && sdl::renderer())
        SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    kept_ = false;
    pictureBehind_ = drewDirect_ = false;
    width_ = height_ = 0;
    frames_[0].clear();
    frames_[1].clear();
}

bool KeptFrame::update(SDL_Renderer* renderer, int width, int height, Size design,
                       const std::function<void(RenderContext&)>& draw, SdlRenderContext& ctx,
                       bool onTarget, double directShare) {
    drewDirect_ = false;
    const bool same = kept_ && width == width_ && height == height_ &&
                      generation_ == sdl::rendererGeneration() && onTarget == onTarget_;
    if (!same) reset();
    if (!kept_) {
        if (!onTarget) {
            picture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                         width, height);
            if (!picture_) {
                std::fprintf(stderr, "stage: no picture to keep the frame in: %s\n",
                             SDL_GetError());
                return false;
            }
            SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        }
        kept_ = true;
        onTarget_ = onTarget;
        width_ = width;
        height_ = height;
        generation_ = sdl::rendererGeneration();
        frames_[last_].clear();  // nothing drawn in the new picture yet
    }
    FrameRecording& now = frames_[1 - last_];
    const bool software = sdl::isSoftware(renderer);
    now.start(width, height, design, software);
    draw(now);
    std::vector<PixelBox> changed = now.changesSince(frames_[last_]);
    if (changed.empty()) return false;
    long area = 0;
    for (const PixelBox& box : changed) area += box.area();
    if (picture_ && directShare > 0 && double(area) >= directShare * double(width) * height) {
        // Most of the frame changed: it is drawn whole straight onto the current target,
        // as if nothing were kept, and the picture falls behind until a frame that
        // changes less brings it up to date.
        ctx.begin(renderer, width, height, design);
        ctx.setSmallOffscreen(true);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        now.replay(ctx, PixelBox{0, 0, width, height});
        ctx.finish();
        drewDirect_ = true;
        pictureBehind_ = true;
        last_ = 1 - last_;
        return true;
    }
    if (pictureBehind_) changed.assign(1, PixelBox{0, 0, width, height});
    pictureBehind_ = false;

    if (picture_) SDL_SetRenderTarget(renderer, picture_);
    ctx.begin(renderer, width, height, design);
    ctx.setSmallOffscreen(true);
    for (const PixelBox& box : changed) {
        const SDL_Rect r = box.rect();
        const bool all = box.x0 <= 0 && box.y0 <= 0 && box.x1 >= width && box.y1 >= height;
        if (!all) ctx.pushPixelClip(r);
        // The frame's background, as a whole frame is cleared.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &r);
        now.replay(ctx, box);
        if (!all) ctx.popClip();
    }
    ctx.finish();
    last_ = 1 - last_;
    return true;
}

}  // namespace stage
