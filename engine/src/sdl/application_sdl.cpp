// The main loop: SDL events in, fixed steps out.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "display.h"
#include "frame_clock.h"
#include "sdl/sdl_display.h"
#include "stage/application.h"
#include "stage/message_box.h"
#include "stage/platform.h"
#include "stage_internal.h"

namespace stage {

namespace {

bool& inBackground() {
    static bool background = false;
    return background;
}

struct PointerState {
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
};

// A finger's place comes as a share of the window: in window points, then as the mouse's.
Vec2 fingerToDesign(float nx, float ny) {
    int w = 0, h = 0;
    if (SDL_Window* window = sdl::window()) SDL_GetWindowSize(window, &w, &h);
    Stage& st = Stage::instance();
    if (w <= 0 || h <= 0) {
        const Size design = st.getWinSize();
        return Vec2(nx * design.width, (1.0f - ny) * design.height);
    }
    return st.windowToDesign(nx * float(w), ny * float(h));
}

// Returns false when the application should quit.
bool pollEvents(ApplicationDelegate& delegate, PointerState& pointer) {
    Stage& st = Stage::instance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                pointer.mouseDown = true;
                st.queueTouchDown(st.windowToDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !pointer.mouseDown) break;
                st.queueTouchMove(st.windowToDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !pointer.mouseDown)
                    break;
                pointer.mouseDown = false;
                st.queueTouchUp(st.windowToDesign(float(e.button.x), float(e.button.y)));
                break;
            // Phones also turn mouse events into touches (SDL_MOUSE_TOUCHID): the mouse
            // cases above already handle those.
            case SDL_FINGERDOWN:
                if (pointer.fingerDown || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                    break;  // one finger only
                pointer.fingerDown = true;
                pointer.finger = e.tfinger.fingerId;
                st.queueTouchDown(fingerToDesign(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (pointer.fingerDown && e.tfinger.touchId != SDL_MOUSE_TOUCHID &&
                    e.tfinger.fingerId == pointer.finger)
                    st.queueTouchMove(fingerToDesign(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!pointer.fingerDown || e.tfinger.touchId == SDL_MOUSE_TOUCHID ||
                    e.tfinger.fingerId != pointer.finger)
                    break;
                pointer.fingerDown = false;
                st.queueTouchUp(fingerToDesign(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    st.queueBackKey();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                Application::enterBackground(delegate);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                Application::enterForeground(delegate);
                break;
            case SDL_WINDOWEVENT:
                // A browser reports its tab's hiding through watchVisibility instead.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    Application::enterBackground(delegate);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    Application::enterForeground(delegate);
                // What the window showed may be gone: the next frame is drawn and shown
                // whole even if nothing in it changed.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    display::frameLost();
                break;
            default:
                break;
        }
    }
    return true;
}

// After the loop: the frame asked for, then the stage closes. Returns the exit code.
int finishRun(const RunOptions& options) {
    Stage& st = Stage::instance();
    platform::watchVisibility({});
    int code = 0;
    if (!options.shotPath.empty()) {
        if (st.saveFrame(options.shotPath)) {
            std::printf("saved %s\n", options.shotPath.c_str());
        } else {
            std::fprintf(stderr, "could not save %s\n", options.shotPath.c_str());
            code = 1;
        }
    }
    st.close();
    return code;
}

}  // namespace

void Application::enterBackground(ApplicationDelegate& delegate) {
    if (inBackground()) return;
    inBackground() = true;
    Stage::instance().stopLoop();
    delegate.applicationDidEnterBackground();
}

void Application::enterForeground(ApplicationDelegate& delegate) {
    if (!inBackground()) return;
    inBackground() = false;
    delegate.applicationWillEnterForeground();
    Stage::instance().startLoop();
}

int Application::run(ApplicationDelegate& delegate, const RunOptions& options) {
    Stage& st = Stage::instance();
    if (options.stage.headless) setMessageBoxHeadless(true);
    if (!st.open(options.stage)) return 1;
    inBackground() = false;
    if (!delegate.applicationDidFinishLaunching()) {
        st.close();
        return 1;
    }
    platform::watchVisibility([&delegate](bool hidden) {
        if (hidden)
            Application::enterBackground(delegate);
        else
            Application::enterForeground(delegate);
    });

    // What the loop keeps from one frame to the next, on the heap: in a browser the frames
    // run after this call has handed the loop to the page.
    struct Loop {
        FrameClock clock;
        double frequency = double(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        PointerState pointer;
        int64_t ran = 0;
        bool quit = false;
        int code = 0;
    };
    auto loop = std::make_shared<Loop>();
    loop->clock.setStep(st.getFrameInterval());
    const bool headless = options.stage.headless;
    const RunOptions opts = options;

    // One frame: the events since the last one, then the steps real time asks for. A
    // negative result ends the loop; otherwise it is how long the loop may wait.
    auto frame = [loop, &delegate, headless, opts]() -> int {
        Stage& st = Stage::instance();
        Loop& l = *loop;
        const bool more = !l.quit && !st.isEnding() &&
                          (opts.maxSteps < 0 || l.ran < opts.maxSteps) &&
                          pollEvents(delegate, l.pointer);
        if (!more) {
            delegate.applicationWillTerminate();
            l.code = finishRun(opts);
            return -1;
        }
        int steps;
        if (headless) {
            steps = 1;  // back to back, as fast as possible
        } else {
            const Uint64 now = SDL_GetPerformanceCounter();
            l.clock.setStep(st.getFrameInterval());
            steps = l.clock.advance(double(now - l.last) / l.frequency);
            l.last = now;
        }
        if (!st.isLoopRunning()) {
            l.clock.reset();
            // A headless run still counts its frames.
            if (headless && ++l.ran >= opts.maxSteps && opts.maxSteps >= 0) l.quit = true;
            return headless ? 0 : 10;
        }
        for (int i = 0; i < steps && !l.quit; ++i) {
            // When a window frame catches up several steps only the last is drawn. Headless
            // nobody sees the frames: only the last step of a counted run is drawn, and a
            // saved or read frame is always drawn afresh.
            const bool drawn =
                headless ? opts.maxSteps >= 0 && l.ran + 1 == opts.maxSteps : i == steps - 1;
            runStageStep(st.isRenderEnabled() && drawn);
            ++l.ran;
            if (opts.maxSteps >= 0 && l.ran >= opts.maxSteps) l.quit = true;
            if (st.isEnding()) l.quit = true;
        }
        // No step was due: sleep until the next one is, in one wait rather than a poll a
        // millisecond (a frame the window did not have to show again returns at once).
        if (steps == 0) return std::max(1, l.clock.millisecondsToNextStep());
        return 0;
    };
    platform::runFrameLoop(frame);
    return loop->code;
}

}  // namespace stage
