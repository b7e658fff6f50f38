#pragma once
// A frame's drawing kept as a list instead of drawn at once. Two frames' lists show
// where the picture changed: a pixel that every unchanged draw touches in the same
// order, and no changed one, looks the same in both frames. The list is then drawn
// again only where it changed, into a picture kept from the frame before.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdl/render_context_sdl.h"
#include "stage/render.h"

namespace stage {

// A rectangle of target pixels, [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const PixelBox& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelBox unite(const PixelBox& o) const;
    PixelBox intersect(const PixelBox& o) const;
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool operator==(const PixelBox&) const = default;
    SDL_Rect rect() const { return SDL_Rect{x0, y0, x1 - x0, y1 - y0}; }
};

// Draws of a frame that a picture kept elsewhere already shows: `drawn` marks them among
// the frame's operations (see FrameRecording::replay).
struct KeptBase {
    const std::vector<char>* drawn = nullptr;
};

// Off-screen pictures made for a frame, kept for the next: `before` is the frame they were
// made for and `beforeMade` holds them by picture number; `nowMade` gets those of the frame
// being drawn, made or taken over from before where they show the same.
struct KeptPictures {
    const class FrameRecording* before = nullptr;
    const std::vector<RefPtr<Texture>>* beforeMade = nullptr;
    std::vector<RefPtr<Texture>>* nowMade = nullptr;
};

class FrameRecording : public RenderContext {
  public:
    // Starts an empty list for a target of width × height pixels showing `design`.
    // `softwareClips`: the renderer draws some pictures differently under a clip (the
    // software renderer's stretched copies), so those are never drawn in part.
    void start(int width, int height, Size design, bool softwareClips);
    bool isStarted() const { return width_ > 0; }
    void clear();

    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendFunc blend) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    void beginOffscreen() override;
    OffscreenArea beginOffscreen(const Rect& area) override;
    Texture* endOffscreen() override;
    int drawCalls() const override { return 0; }

    // The pixels where this frame may differ from `before` (a list made for the same
    // target), as a few rectangles in `changed`; everything when `before` is of another
    // target. `partners`, when given, gets for each operation the equal draw of `before`
    // it was paired with (see pairDraws), or -1. The vectors given keep their storage.
    void changesSince(const FrameRecording& before, std::vector<PixelBox>& changed,
                      std::vector<int>* partners = nullptr) const;
    // Pairs this frame's draws on the target with equal ones of `before`, greedily in
    // order. `partners` gets, for each of this frame's operations, the index of its
    // partner among before's, or -1; `beforePaired` (when given) a mark for each of
    // before's operations that has one. Off-screen pictures never pair.
    void pairDraws(const FrameRecording& before, std::vector<int>& partners,
                   std::vector<char>* beforePaired = nullptr) const;
    bool isDraw(size_t op) const {
        return op < ops_.size() && ops_[op].kind == Kind::Draw && ops_[op].depth == 0;
    }
    // Sends the drawing that reaches `box` to ctx (set up for the same target). Off-screen
    // pictures are drawn whole. With `base`, the draws it marks are left out: over a copy
    // of the picture of them, that is right wherever no draw left in lies under one left
    // out (see underBase).
    void replay(SdlRenderContext& ctx, const PixelBox& box, const KeptBase* base = nullptr,
                const KeptPictures* pictures = nullptr) const;
    // Draws only the marked draws on the target, each under its own clip.
    void drawMarked(SdlRenderContext& ctx, const std::vector<char>& marked) const;
    // `out` becomes a list of only the marked draws on the target (keeping its storage).
    void copyMarked(const std::vector<char>& marked, FrameRecording& out) const;
    // Where a draw that is not marked lies under a marked one that comes later, added to
    // the boxes in `under`: there a picture of the marked draws cannot stand in for them.
    void underBase(const std::vector<char>& marked, std::vector<PixelBox>& under) const;
    PixelBox box(size_t op) const { return op < ops_.size() ? ops_[op].box : PixelBox{}; }
    // Unmarks each marked draw that lies over an unmarked one before it, in order, so that
    // nothing left unmarked lies under a marked draw.
    void unmarkOverUnmarked(std::vector<char>& marked) const;
    // The pixels the marked draws on the target may touch, summed.
    long markedArea(const std::vector<char>& marked) const;
    size_t operations() const { return ops_.size(); }
    Size design() const { return design_; }

  private:
    enum class Kind : uint8_t { Draw, PushClip, PopClip, BeginOffscreen, EndOffscreen };
    struct Op {
        Kind kind = Kind::Draw;
        int depth = 0;               // off-screen nesting: 0 draws on the target itself
        Texture* texture = nullptr;  // valid only in the frame that recorded it
        uint64_t textureId = 0;
        bool textureReady = false;  // the texture has GPU pixels (it draws at all)
        int picture = -1;           // Draw: shows the off-screen picture of this number
        bool wholeArea = false;     // BeginOffscreen: the whole design area
        BlendFunc blend;
        Rect area;  // PushClip: the world rectangle; BeginOffscreen: the area
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        PixelBox clip;  // Draw at depth 0: the clip it is drawn under
        PixelBox box;   // Draw at depth 0: the pixels it may touch
        // Draw at depth 0: its rectangles that a clip must not cut (see start()).
        size_t firstRounded = 0, roundedCount = 0;
        uint64_t hash = 0;
    };
    bool sameDraw(const Op& a, const FrameRecording& other, const Op& b) const;
    // Whether off-screen picture `picture` is drawn by the same operations as `other`'s
    // `otherPicture` (one with a picture of its own inside never is).
    bool samePicture(int picture, const FrameRecording& other, int otherPicture) const;
    // Boxes to draw again: `changed` joined into a few, each grown past the copies it
    // would cut that a clip draws differently.
    void settle(std::vector<PixelBox>& changed) const;
    // Records the start of an off-screen picture of the whole design area or of `area`.
    void openPicture(bool wholeArea, const Rect& area);
    // The size and place of the picture the kept frame's context makes for such a start.
    OffscreenArea pictureArea(bool wholeArea, const Rect& area) const;
    PixelBox pixelClip(const Rect& world) const;
    PixelBox whole() const { return PixelBox{0, 0, width_, height_}; }
    // How many boxes a frame's changes are drawn again in at most: each is one more pass
    // over the frame's draws, and one more draw call for each texture met in it.
    size_t mostBoxes() const;

    int width_ = 0, height_ = 0;
    Size design_;
    bool softwareClips_ = false;
    std::vector<Op> ops_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<PixelBox> rounded_;
    std::vector<PixelBox> clips_;  // the clip stack on the target (depth 0)
    int depth_ = 0;
    std::vector<int> openPictures_;                   // ops_ index of each open BeginOffscreen
    std::vector<std::pair<Texture*, int>> pictures_;  // stand-in texture → picture number
    std::vector<size_t> pictureBegins_;               // picture number → its BeginOffscreen

    // Room the comparisons and the replay work in, kept from frame to frame so that a
    // steady frame asks for no memory.
    struct Scratch {
        std::vector<int> was;  // before's draws on the target, in order
        // (hash, position in `was`) of those past the first difference, sorted; and for
        // each run of one hash, at its first entry, the next entry of the run to try.
        std::vector<std::pair<uint64_t, int>> byHash;
        std::vector<int> cursor;
        std::vector<int> partners;
        std::vector<char> paired;
        std::vector<PixelBox> boxes;
        std::vector<char> shown;
        std::vector<Texture*> made;
    };
    mutable Scratch scratch_;
};

}  // namespace stage
