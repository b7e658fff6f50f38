#pragma once
// The last frame kept as a picture: a new frame is drawn into it only where its drawing
// changed, and not at all when nothing did.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "sdl/frame_recording_sdl.h"
#include "sdl/render_context_sdl.h"

namespace stage {

class KeptFrame {
  public:
    ~KeptFrame();
    // Brings the kept picture (width × height pixels showing `design`) up to the frame
    // `draw` makes. Returns false when nothing changed (and nothing was drawn).
    // `onTarget`: the renderer's current target keeps its pixels from frame to frame (the
    // software renderer's window) and is the picture itself; else a texture is made.
    // `directShare` (0: never): when the changed areas cover at least this share of the
    // frame, the frame is drawn whole onto the current target instead (drewDirect()),
    // which saves copying the picture where nearly everything changes.
    bool update(SDL_Renderer* renderer, int width, int height, Size design,
                const std::function<void(RenderContext&)>& draw, SdlRenderContext& ctx,
                bool onTarget = false, double directShare = 0);
    bool drewDirect() const { return drewDirect_; }
    // Whether the last frame drawn copied the picture of its steady draws (see keepBase).
    bool drewFromBase() const { return drewFromBase_; }
    SDL_Texture* picture() const { return picture_; }  // null when kept on the target
    // Forgets the picture: the next update draws everything (before the renderer goes,
    // when the window was uncovered, when the way of drawing changes).
    void reset();

  private:
    // The base: a picture of the draws that have stayed the same for a while (the round's
    // picture under its moving HUD), kept while all of them are still drawn. A changed
    // area then copies it and draws only the rest (see FrameRecording::replay). False
    // when the frame `now` has none worth its copy. `targetDrawnOver` is set when making
    // it drew over the current target, which then has to be drawn whole.
    bool keepBase(SDL_Renderer* renderer, const FrameRecording& now, const std::vector<int>& ages,
                  SdlRenderContext& ctx, bool& targetDrawnOver);
    void dropBase();
    // Brings `box` of the current target up to the frame `now`.
    void drawBox(SDL_Renderer* renderer, const FrameRecording& now, const PixelBox& box,
                 bool useBase, const KeptPictures& pictures, SdlRenderContext& ctx);

    SDL_Texture* picture_ = nullptr;
    bool kept_ = false, onTarget_ = false;
    bool pictureBehind_ = false, drewDirect_ = false, drewFromBase_ = false;
    int width_ = 0, height_ = 0;
    uint64_t generation_ = 0;
    FrameRecording frames_[2];
    int last_ = 0;  // frames_[last_] is what the picture shows
    // For each operation of frames_[k], how many frames its draw has stayed the same
    // (-1: not a draw on the target).
    std::vector<int> ages_[2];
    // The off-screen pictures frames_[k] was drawn with, kept so that the next frame can
    // take over those it draws the same (a rippling button's picture of itself).
    std::vector<RefPtr<Texture>> made_[2];
    RefPtr<Texture> basePicture_;
    bool baseKept_ = false;
    FrameRecording baseFrame_;         // the draws the base shows
    std::vector<char> inBase_;         // which operations of the frame now it shows
    std::vector<PixelBox> underBase_;  // where it cannot stand in for them (see underBase)
    // Room a frame's update works in, kept so that a steady frame asks for no memory.
    struct Scratch {
        std::vector<int> partners, basePartners;
        std::vector<PixelBox> changed;
        std::vector<char> steady, found, settled;
    };
    Scratch scratch_;
};

}  // namespace stage
