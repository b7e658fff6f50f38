#pragma once
// The application: opens the stage, calls the delegate, runs the main loop.
//
// In a window the loop polls SDL events (mouse and finger → touches, Escape and the
// phone's back button → back key, minimise/restore and the platform's background and
// foreground events → the delegate) and runs as many fixed steps as real time asks for
// (an accumulator, at most a few per frame), rendering the last. Headless it runs steps
// back to back as fast as it can.
#include <cstdint>
#include <string>

#include "stage/stage.h"

namespace stage {

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The main loop has ended and the application is about to close its stage and end.
    virtual void applicationWillTerminate() {}
};

struct RunOptions {
    StageConfig stage;
    int64_t maxSteps = -1;  // quit after this many steps (-1: never)
    std::string shotPath;   // save the last frame here on quit
};

class Application {
  public:
    // Runs until the stage is asked to end, the window is closed or maxSteps steps ran.
    // Returns the process exit code.
    static int run(ApplicationDelegate& delegate, const RunOptions& options);
    // Simulates the platform's background / foreground notices (tests, automation).
    static void enterBackground(ApplicationDelegate& delegate);
    static void enterForeground(ApplicationDelegate& delegate);
};

}  // namespace stage
