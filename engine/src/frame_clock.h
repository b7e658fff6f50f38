#pragma once
// The accumulator that turns real time into whole fixed steps. It only decides how many
// steps a window frame runs; the steps themselves never read the clock.
namespace stage {

class FrameClock {
  public:
    explicit FrameClock(double stepSeconds = 1.0 / 60.0, int maxStepsPerFrame = 5)
        : step_(stepSeconds), maxSteps_(maxStepsPerFrame) {}

    // Adds real time that passed and returns how many steps to run now. After a long
    // stall (a dragged window, a debugger) at most maxStepsPerFrame run and the rest of
    // the backlog is dropped rather than replayed in a burst.
    int advance(double elapsedSeconds);

    void setStep(double seconds) { step_ = seconds; }
    double step() const { return step_; }
    double pending() const { return accumulated_; }
    // Whole milliseconds that can pass before the next step is due (0 when it is due now):
    // how long a loop with nothing to do may sleep without running that step late.
    int millisecondsToNextStep() const;
    void reset() { accumulated_ = 0; }

  private:
    double step_;
    int maxSteps_;
    double accumulated_ = 0;
};

}  // namespace stage
