#pragma once
// The last frame kept as a picture: a new frame is drawn into it only where its drawing
// changed, and not at all when nothing did.
#include <SDL.h>

#include <cstdint>
#include <functional>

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
    SDL_Texture* picture() const { return picture_; }  // null when kept on the target
    // Forgets the picture: the next update draws everything (before the renderer goes,
    // when the window was uncovered, when the way of drawing changes).
    void reset();

  private:
    SDL_Texture* picture_ = nullptr;
    bool kept_ = false, onTarget_ = false;
    bool pictureBehind_ = false, drewDirect_ = false;
    int width_ = 0, height_ = 0;
    uint64_t generation_ = 0;
    FrameRecording frames_[2];
    int last_ = 0;  // frames_[last_] is what the picture shows
};

}  // namespace stage
