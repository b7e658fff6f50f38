#pragma once
// Moves a set wall clock (System::setClock) by exactly 1/60 s per step, without drift:
// step n lands on start + n × 1/60 s, rounded to the microsecond.
#include <cstdint>

class SetClockStepper {
  public:
    void operator()();

  private:
    int64_t m_steps = 0;
};
