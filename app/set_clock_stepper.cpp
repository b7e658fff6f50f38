/*
 * Advances the clock by differences between truncated running totals.
 */
#include "set_clock_stepper.h"

#include "state/System.h"

void SetClockStepper::operator()() {
    if (!System::isClockSet()) return;
    // The first steps add 16666, 16667 and 16667, exactly 50000.
    const int64_t before = m_steps * 1000000 / 60;
    ++m_steps;
    const int64_t after = m_steps * 1000000 / 60;
    System::advanceClockMicros(after - before);
}
