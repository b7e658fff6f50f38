#pragma once
// The window, the renderer and frame read-back, as the stage sees them (no SDL types
// here: the implementation is in sdl/).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/geometry.h"
#include "stage/render.h"
#include "stage/stage.h"

namespace stage::display {

bool open(const StageConfig& config, Size design);
void close();
bool isOpen();
bool isHeadless();
void setDesignSize(Size design);

// Draws one frame to the window: clears, calls draw with the frame's context, presents.
// Returns the number of draw calls. Keeping frames, only what changed since the last
// frame is drawn (and copied to the window); 0 when nothing changed and nothing was shown.
int drawFrame(const std::function<void(RenderContext&)>& draw);
// Keep the last frame and draw only what changed (true), or draw every frame whole.
void setKeepFrames(bool keep);
bool keepsFrames();
// The window lost what it showed (uncovered, resized): the next frame is drawn whole.
void frameLost();
// The window's size in the renderer's pixels (more than its points on a dense screen);
// false while there is no window.
bool outputSize(int& width, int& height);
// Frames shown on the window since it opened.
uint64_t presentedFrames();
// Frees the off-screen pictures kept for reuse that nothing draws into now, and those in
// use now once they come back, until off-screen drawing starts again (which makes its
// pictures anew).
void releaseSpareTargets();
// Whether the window was found to keep its pixels between frames, and is then drawn
// into only where a frame changed (the software renderer's always is).
bool windowKeepsFrames();

// Draws the frame as the window shows it (the design area at the window's scale, black
// bands beside it where the shapes differ) into an off-screen picture of the window's
// pixels and reads it back, RGBA rows from the top.
bool drawAndRead(const std::function<void(RenderContext&)>& draw, std::vector<uint8_t>& rgba,
                 int& width, int& height);
bool savePng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path);

// The drawing's pixels per design point on the open window (its drawable size against the
// design, the smaller of the two ways): 1 headless and in an 800 × 480 window, more on a
// high-density screen or a large window; 1 while closed.
float pixelsPerPoint();

// Window points (as mouse events give them) to design points, y up: the design area's box
// on the window (see screen_fit.h) spans the design.
Vec2 windowToDesign(float px, float py, Size design);

}  // namespace stage::display
