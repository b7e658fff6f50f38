#pragma once
// Draws waiting to be sent for one target under one clip, grouped into as few draw calls
// as the picture allows. A draw joins the latest waiting batch of its texture and blend
// when no draw queued after that batch may touch its pixels; otherwise it starts a batch
// of its own. Only draws that touch disjoint pixels change order, so every pixel still
// sees its draws in the order they were given and the frame keeps its very pixels.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "stage/render.h"
#include "stage/texture.h"

namespace stage {

// One upright rectangle of one colour (vertices in pixels); `box` gets it.
bool isFlatRectangle(const SDL_Vertex* vertices, int vertexCount, int indexCount, SDL_FRect& box);
// Whether a draw must keep a batch of its own for its pixels to stay as if drawn alone.
bool drawsAlone(const Texture* texture, BlendFunc blend, const SDL_Vertex* vertices,
                int vertexCount, int indexCount);

struct DrawBatch {
    RefPtr<Texture> texture;  // null: flat-coloured triangles
    BlendFunc blend;
    std::vector<SDL_Vertex> vertices;  // in target pixels
    std::vector<int> indices;
    int draws = 0;  // how many draws it holds
};

class DrawBatcher {
  public:
    enum class Mode {
        Reordered,  // a draw may join an earlier batch that nothing in between overlaps
        OneByOne,   // every draw is a batch (and a draw call) of its own
    };
    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    // Empties the queue; later draws may touch only `area` (target pixels: the target, or
    // its clip). Waiting draws are sent before the area changes.
    void reset(const SDL_Rect& area);

    // Queues a draw whose vertices are in target pixels. A draw `alone` neither joins a
    // batch nor lets another join its own (it is drawn exactly as if sent by itself). A
    // draw that can reach no pixel of the area (outside it, or of no width or height) is
    // left out.
    void add(Texture* texture, BlendFunc blend, const SDL_Vertex* vertices, int vertexCount,
             const int* indices, int indexCount, bool alone);

    bool empty() const { return used_ == 0; }

    // Hands every batch to `send` in order and empties the queue (keeping its memory).
    template <class Send>
    void drain(Send&& send) {
        for (size_t i = 0; i < used_; ++i) {
            send(pending_[i].batch);
            pending_[i].clear();
        }
        used_ = 0;
    }

  private:
    // A box in target pixels, its edges where the vertices lie: [x0, x1] × [y0, y1].
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return !(x0 < x1 && y0 < y1); }
        // Two draws whose boxes only meet along an edge touch disjoint pixels: a renderer
        // rounds a coordinate to a pixel edge the same way wherever it appears, and
        // fills a pixel from one side of an edge only.
        bool overlaps(const Box& o) const {
            return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
        Box unite(const Box& o) const;
    };
    struct Pending {
        DrawBatch batch;
        bool alone = false;
        Box bounds;              // of every draw in it
        std::vector<Box> draws;  // each draw's pixels, for a closer look where bounds meet
        bool touches(const Box& box) const;
        void clear();
    };
    // Where a draw may touch pixels: its vertices' box within the area (a draw too thin
    // to be sure of is widened to the pixels it might still fill); empty where it can
    // touch none.
    Box touched(const SDL_Vertex* vertices, int vertexCount) const;
    // The batch the draw joins, or null when it starts one.
    Pending* joinable(Texture* texture, BlendFunc blend, const Box& box);

    Mode mode_ = Mode::Reordered;
    Box area_;
    std::vector<Pending> pending_;  // the first used_ wait, in drawing order
    size_t used_ = 0;
};

}  // namespace stage
