#pragma once
// Starts the real engine without a display for tests: SDL's offscreen video driver, the
// software renderer, dummy audio, message boxes printed instead of shown, assets from
// the project's assets/ folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace stage {
class RenderContext;
class Scene;
}  // namespace stage

namespace test_support {

// Opens the stage headless, closing and reopening it if a test opened it before, so
// that every caller starts with no scene, no caches, no touch delegates and step 0.
void openHeadlessStage();
// The same in a window (800 × 480 unless asked) on the display SDL finds, drawn by SDL's
// accelerated renderer where there is one (benches of a window's path). False when no
// window opens.
bool openWindowStage(int width = 800, int height = 480);
// Ends the scenes, empties the caches and closes the stage.
void closeHeadlessStage();

// Runs n fixed steps.
void runSteps(int n);
// Makes an empty scene, runs it and returns it.
stage::Scene* runEmptyScene();

// Queues a tap (down and up) at a design point; delivered in the next step.
void tap(stage::Vec2 point);

// Reads the last frame: 800 × 480 RGBA, rows from the top.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Colour at a design point (origin bottom left).
    struct Pixel {
        uint8_t r, g, b, a;
    };
    Pixel at(float x, float y) const;
};
Frame readFrame();

// Reads the frame as the kept picture shows it (drawn where it changed since the last
// such read) and as drawn whole; returns how many pixels differ (-1: a frame could not
// be read) and says in `where` at which the first one is.
long keptFrameDifference(std::string* where = nullptr);
// Whether the open window was found to keep its pixels between frames (then it is the kept
// frame itself), and what it holds now: RGBA rows from the top, alpha set opaque.
bool windowKeepsFrames();
// Samples per mixing buffer of the open audio device (0 while none is open).
int mixerBufferSamples();

// A picture drawn through a render context of its own on the stage's renderer: of the
// design size, cleared to an opaque grey first, read back as RGBA rows from the top, with
// the draw calls it took. `oneByOne`: every draw a call of its own; `smallOffscreen`:
// off-screen pictures only as large as what they show, as the kept frame makes them.
struct DrawnPicture {
    std::vector<uint8_t> rgba;
    int calls = 0;
};
DrawnPicture drawInPicture(const std::function<void(stage::RenderContext&)>& draw,
                           bool oneByOne = false, bool smallOffscreen = false);
Frame windowPixels();
// The running scene as it stands drawn whole on the window, read back (as windowPixels).
// The next frame is then drawn whole too.
Frame windowDrawnWhole();

// A texture's texels as they are (copied without blending), RGBA rows from the top.
std::vector<uint8_t> readTexture(SDL_Renderer* r, SDL_Texture* t, int width, int height);

// A fresh empty directory under the system's temporary folder.
std::string makeTempDir(const std::string& tag);

// The tests' fixture folder (tests/data).
std::string testDataPath(const std::string& name);

}  // namespace test_support
