#pragma once
// The stage runs scenes and the fixed-step frame loop.
//
// One step (exactly 1/60 s of game time, whatever the display does):
//   1. input queued since the last step is dispatched (touches, back key);
//   2. step hooks and scheduled per-node calls run;
//   3. every running action advances by one step;
//   4. draw() is called on every node of the running scene, in drawing order;
//   5. the scene is rendered (unless rendering is switched off) and the auto-release
//      pool is drained.
// Replacing the scene takes effect at the start of the next step: the new scene enters
// the stage after the old one has left it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stage/geometry.h"

namespace stage {

class Scene;

struct StageConfig {
    bool headless = false;  // offscreen video, software renderer, dummy audio
    // Window size in points (0: the design's smallest size, 800 × 480); headless the
    // offscreen window's pixels.
    int windowWidth = 0;
    int windowHeight = 0;
    std::string title = "stage";
    // Keep the last frame and draw again only the areas whose drawing changed (nothing
    // at all when nothing did); false draws every frame whole, as does the environment
    // variable SHARP_EYES_DRAW_ALL=1. Both give the same pixels.
    bool drawCaching = true;
    // Which set of pictures loads: 0 follows the screen (the double-size set from two
    // pixels a design point on, see pictureScaleFor), 1 the usual set, 2 the double-size.
    int pictureScale = 0;
};

class Stage {
  public:
    static Stage& instance();

    // Opens the window and renderer (once). Returns false with a message on stderr.
    bool open(const StageConfig& config);
    bool isOpen() const;
    // Ends every scene, empties caches and closes the window (tests reuse the process).
    void close();

    // The design keeps `height` points; its width follows the window's shape from
    // minWidth up to maxWidth points, so that a picture is never stretched out of shape:
    // beyond those shapes the design area is fitted whole, with black bands above and
    // below (narrower windows) or at the sides (wider ones). A scene takes the width when
    // it is made and keeps it; a window that takes another shape under it shows it fitted
    // with bands until the next scene.
    void setDesignResolution(float minWidth, float height, float maxWidth);
    void setDesignResolution(float width, float height);  // one width only
    // The design size in points for what is built now: the width of the scene made last
    // (screens and pop-overs lay themselves out by it), the design's height.
    Size getWinSize() const;
    // The narrowest and widest design widths the window's shape may give.
    float getMinDesignWidth() const;
    float getMaxDesignWidth() const;
    void setFrameInterval(double seconds);  // the step length, 1/60
    double getFrameInterval() const;

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;

    // Runs one fixed step. Does nothing while the loop is stopped.
    void step();
    uint64_t getStepCount() const;
    void stopLoop();   // entered background
    void startLoop();  // back in the foreground
    bool isLoopRunning() const;
    // Asks the application to end; the main loop returns after the current step.
    void end();
    bool isEnding() const;

    void setRenderEnabled(bool enabled);
    bool isRenderEnabled() const;
    int getLastDrawCalls() const;
    // Switches drawing only what changed on or off while the stage is open (benches and
    // tests compare both ways in one run); see StageConfig::drawCaching.
    void setDrawCaching(bool enabled);
    bool isDrawCaching() const;
    // Frames shown on the window since the stage opened (an unchanged frame is not).
    uint64_t getPresentedFrames() const;
    // Saves the frame as the window shows it (its pixels; bands where the window has
    // another shape than the design) as a PNG: 800 × 480 headless unless asked otherwise.
    bool saveFrame(const std::string& pngPath);
    // The same frame as RGBA bytes, rows from the top (width × height × 4).
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    // Input queue, in design points; delivered at the start of the next step.
    void queueTouchDown(Vec2 p);
    void queueTouchMove(Vec2 p);
    void queueTouchUp(Vec2 p);
    void queueBackKey();
    // Window points to design points (y up), through the design area's place on the
    // window; a point on a band lies outside the design area.
    Vec2 windowToDesign(float px, float py) const;

    // Runs fn at the start of every step (after input); returns an id for removal.
    int addStepHook(std::function<void()> fn);
    // Runs fn at the end of every step, once everything the step does is done (drawing,
    // the release pool); the same ids, removed the same way.
    int addStepEndHook(std::function<void()> fn);
    void removeStepHook(int id);
    // Whether a step is under way: true from its start until its end hooks run.
    bool isStepping() const;

    // Called with "scene NAME" when a replaced scene starts running.
    void setSceneListener(std::function<void(Scene*)> fn);
};

}  // namespace stage
