// The main loop: SDL events in, fixed steps out.
#include <SDL.h>

#include <cstdio>

#include "frame_clock.h"
#include "stage/application.h"
#include "stage/message_box.h"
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

Vec2 fingerToDesign(float nx, float ny) {
    const Size design = Stage::instance().getWinSize();
    return Vec2(nx * design.width, (1.0f - ny) * design.height);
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
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    Application::enterBackground(delegate);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    Application::enterForeground(delegate);
                break;
            default:
                break;
        }
    }
    return true;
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

    const bool headless = options.stage.headless;
    FrameClock clock(st.getFrameInterval());
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    PointerState pointer;
    int64_t ran = 0;
    bool quit = false;
    while (!quit && !st.isEnding() && (options.maxSteps < 0 || ran < options.maxSteps)) {
        if (!pollEvents(delegate, pointer)) break;
        int steps;
        if (headless) {
            steps = 1;  // back to back, as fast as possible
        } else {
            const Uint64 now = SDL_GetPerformanceCounter();
            clock.setStep(st.getFrameInterval());
            steps = clock.advance(double(now - last) / frequency);
            last = now;
        }
        if (!st.isLoopRunning()) {
            clock.reset();
            if (!headless) SDL_Delay(10);
            steps = headless ? 1 : 0;  // a headless run still counts its frames
            if (headless && ++ran >= options.maxSteps && options.maxSteps >= 0) quit = true;
            continue;
        }
        for (int i = 0; i < steps && !quit; ++i) {
            // When a window frame catches up several steps only the last is drawn. Headless
            // nobody sees the frames: only the last step of a counted run is drawn, and a
            // saved or read frame is always drawn afresh.
            const bool drawn =
                headless ? options.maxSteps >= 0 && ran + 1 == options.maxSteps : i == steps - 1;
            runStageStep(st.isRenderEnabled() && drawn);
            ++ran;
            if (options.maxSteps >= 0 && ran >= options.maxSteps) quit = true;
            if (st.isEnding()) quit = true;
        }
        if (steps == 0) SDL_Delay(1);
    }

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

}  // namespace stage
