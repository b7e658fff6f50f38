#include "sdl/kept_frame_sdl.h"

#include <cstdio>
#include <vector>

#include "sdl/sdl_display.h"

namespace stage {

namespace {
// A draw joins the base once it has stayed the same this many frames: what changes every
// few frames (an animation) is left out, so that the base is not made again and again.
constexpr int kSteadyFrames = 15;
// The base is worth its copy when its draws cover more than a target's worth of pixels (a
// background and something on it), and is made again when draws covering this share of a
// target have settled since it was made.
constexpr double kBaseWorthTargets = 1.05;
constexpr double kSettledShare = 0.25;
}  // namespace

KeptFrame::~KeptFrame() {
    // The renderer (and its textures) may be gone already at exit: leave the pictures.
    picture_ = nullptr;
    if (basePicture_) basePicture_->native()->texture = nullptr;
}

void KeptFrame::dropBase() {
    baseKept_ = false;
    baseFrame_.clear();
    inBase_.clear();
    underBase_.clear();
}

bool KeptFrame::keepBase(SDL_Renderer* renderer, const FrameRecording& now,
                         const std::vector<int>& ages, SdlRenderContext& ctx,
                         bool& targetDrawnOver) {
    const double target = double(width_) * height_;
    // The draws that have stayed the same long enough, less those over one that has not.
    std::vector<char>& steady = scratch_.steady;
    steady.assign(now.operations(), 0);
    for (size_t i = 0; i < steady.size() && i < ages.size(); ++i)
        steady[i] = ages[i] >= kSteadyFrames;
    now.unmarkOverUnmarked(steady);
    if (baseKept_) {
        std::vector<int>& partners = scratch_.basePartners;
        std::vector<char>& found = scratch_.found;
        now.pairDraws(baseFrame_, partners, &found);
        // Where a draw the base shows is gone, the base is wrong: all is drawn there.
        std::vector<PixelBox>& gone = underBase_;
        gone.clear();
        long goneArea = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            if (found[i] || !baseFrame_.isDraw(i)) continue;
            gone.push_back(baseFrame_.box(i));
            goneArea += gone.back().area();
        }
        inBase_.assign(partners.size(), 0);
        std::vector<char>& settled = scratch_.settled;
        settled.assign(partners.size(), 0);
        for (size_t i = 0; i < partners.size(); ++i) {
            inBase_[i] = partners[i] >= 0;
            settled[i] = steady[i] && !inBase_[i];
        }
        if (double(goneArea) < kSettledShare * target &&
            double(now.markedArea(settled)) < kSettledShare * target) {
            now.underBase(inBase_, underBase_);  // after the boxes of the draws gone
            long under = 0;
            for (const PixelBox& b : underBase_) under += b.area();
            if (double(under) < kSettledShare * target) return true;
        }
    }
    dropBase();
    if (double(now.markedArea(steady)) < kBaseWorthTargets * target) return false;
    if (!basePicture_ || basePicture_->getPixelsWide() != width_ ||
        basePicture_->getPixelsHigh() != height_) {
        basePicture_.reset();
        // For the software renderer in the format of the target it is copied to: blending
        // rounds alike there, and the copy converts no pixel.
        Uint32 format = SDL_PIXELFORMAT_RGBA32;
        if (onTarget_ && sdl::isSoftware(renderer)) {
            if (SDL_Texture* current = SDL_GetRenderTarget(renderer))
                SDL_QueryTexture(current, &format, nullptr, nullptr, nullptr);
            else if (sdl::window())
                format = SDL_GetWindowPixelFormat(sdl::window());
        }
        SDL_Texture* t =
            SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!t) return false;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        auto* native = new NativeTexture();
        native->texture = t;
        native->generation = sdl::rendererGeneration();
        basePicture_ = Texture::adopt(native, width_, height_, "kept base");
    }
    SDL_Texture* was = SDL_GetRenderTarget(renderer);
    // A GPU may round some edges otherwise in a texture than on the window: for a window
    // that is the kept frame the base is drawn on the window itself and read back, so
    // that it holds the window's own pixels (the frame is then drawn whole).
    const bool onWindow = onTarget_ && !was && !sdl::isSoftware(renderer);
    if (!onWindow) SDL_SetRenderTarget(renderer, basePicture_->native()->texture);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    ctx.begin(renderer, width_, height_, now.design());
    now.drawMarked(ctx, steady);
    ctx.finish();
    if (onWindow) {
        targetDrawnOver = true;
        std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4);  // made seldom
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                 width_ * 4) != 0 ||
            SDL_UpdateTexture(basePicture_->native()->texture, nullptr, pixels.data(),
                              width_ * 4) != 0)
            return false;
    }
    SDL_SetRenderTarget(renderer, was);
    now.copyMarked(steady, baseFrame_);
    inBase_.swap(steady);
    underBase_.clear();
    now.underBase(inBase_, underBase_);
    baseKept_ = true;
    return true;
}

void KeptFrame::drawBox(SDL_Renderer* renderer, const FrameRecording& now, const PixelBox& box,
                        bool useBase, const KeptPictures& pictures, SdlRenderContext& ctx) {
    const KeptBase base{&inBase_};
    auto draw = [&](const PixelBox& b, const KeptBase* from) {
        const SDL_Rect r = b.rect();
        const bool all = b.x0 <= 0 && b.y0 <= 0 && b.x1 >= width_ && b.y1 >= height_;
        if (!all) ctx.pushPixelClip(r);
        if (from) {
            // The base's pixels as they are: it was drawn on the frame's background.
            SDL_RenderCopy(renderer, basePicture_->native()->texture, &r, &r);
        } else {
            // The frame's background, as a whole frame is cleared.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, &r);
        }
        now.replay(ctx, b, from, &pictures);
        if (!all) ctx.popClip();
    };
    draw(box, useBase ? &base : nullptr);
    if (!useBase) return;
    // Where a draw the base leaves out lies under one it shows, all is drawn again.
    for (const PixelBox& under : underBase_) {
        const PixelBox b = under.intersect(box);
        if (!b.empty()) draw(b, nullptr);
    }
}

void KeptFrame::reset() {
    if (picture_ && generation_ == sdl::rendererGeneration() && sdl::renderer())
        SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    basePicture_.reset();
    dropBase();
    ages_[0].clear();
    ages_[1].clear();
    made_[0].clear();
    made_[1].clear();
    kept_ = false;
    pictureBehind_ = drewDirect_ = false;
    width_ = height_ = 0;
    frames_[0].clear();
    frames_[1].clear();
}

bool KeptFrame::update(SDL_Renderer* renderer, int width, int height, Size design,
                       const std::function<void(RenderContext&)>& draw, SdlRenderContext& ctx,
                       bool onTarget, double directShare) {
    drewDirect_ = drewFromBase_ = false;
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
    std::vector<int>& partners = scratch_.partners;
    std::vector<PixelBox>& changed = scratch_.changed;
    now.changesSince(frames_[last_], changed, &partners);
    if (changed.empty()) {
        // Everything stayed the same one frame more.
        for (int& age : ages_[last_])
            if (age >= 0) ++age;
        return false;
    }
    std::vector<int>& ages = ages_[1 - last_];
    const std::vector<int>& before = ages_[last_];
    ages.assign(now.operations(), -1);
    for (size_t i = 0; i < ages.size(); ++i) {
        if (!now.isDraw(i)) continue;
        const int p = partners[i];
        ages[i] = p >= 0 && size_t(p) < before.size() && before[size_t(p)] >= 0
                      ? before[size_t(p)] + 1
                      : 0;
    }
    bool targetDrawnOver = false;
    const bool useBase = keepBase(renderer, now, ages, ctx, targetDrawnOver);
    if (targetDrawnOver) changed.assign(1, PixelBox{0, 0, width, height});
    made_[1 - last_].clear();
    const KeptPictures pictures{&frames_[last_], &made_[last_], &made_[1 - last_]};
    drewFromBase_ = useBase;
    long area = 0;
    for (const PixelBox& box : changed) area += box.area();
    if (picture_ && directShare > 0 && double(area) >= directShare * double(width) * height) {
        // Most of the frame changed: it is drawn whole straight onto the current target,
        // as if nothing were kept, and the picture falls behind until a frame that
        // changes less brings it up to date.
        ctx.begin(renderer, width, height, design);
        ctx.setSmallOffscreen(true);
        drawBox(renderer, now, PixelBox{0, 0, width, height}, useBase, pictures, ctx);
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
    for (const PixelBox& box : changed) drawBox(renderer, now, box, useBase, pictures, ctx);
    ctx.finish();
    last_ = 1 - last_;
    return true;
}

}  // namespace stage
