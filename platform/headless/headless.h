// The headless backend: no window, no audio device, a virtual clock that moves only when the
// game waits or talks to the hardware. Tests and the robot run the real game on it, thousands
// of times faster than real time and the same way every time.
#pragma once

#include <cstdint>

namespace pc {

// Something that acts at given times of the virtual clock (the robot's script).
class HeadlessEvents {
  public:
    virtual ~HeadlessEvents() = default;
    // The time of the next action, or ~0 when there is none.
    virtual uint64_t next_event_ns() = 0;
    // Called when the clock has reached next_event_ns(); runs every action that is due.
    virtual void fire_due(uint64_t now_ns) = 0;
};

// Installs the headless backend and resets the machine to power-on: clock at 0, calendar time
// at start_time seconds. events may be null (unit tests).
void headless_start(uint32_t start_time, HeadlessEvents* events = nullptr);
// Lets virtual time run up to t (tests use it to let the machine run without the game).
void headless_run_until(uint64_t t_ns);
// Holds spinning input calls as the window's and the browser's backends do (input_pacing.h),
// on the virtual clock; off after headless_start.
void headless_pace_input(bool on);
// Input calls (mouse driver, key test, key read) since headless_start.
uint64_t headless_input_calls();

} // namespace pc
