// Keeps a loop that polls for input without ever waiting from burning a core (and, in the
// browser, from never giving the page its time back). After a wait, two calls of a kind go on
// at once: a frame reads the buttons after its refresh wait and the pointer before the next,
// both of one kind and close together. From the third on, a call of a kind made within a
// millisecond of the one before, with no wait since, is a spin: it goes on only a millisecond
// after that one. Each kind counts on its own, so a loop that asks for a key and for the mouse
// in turn is caught as surely as one that asks for the mouse alone; a frame that waits for the
// refresh between its calls is never held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/machine/backend.h"

namespace pc {

inline constexpr uint64_t SPIN_WINDOW_NS = NS_PER_MS;

class InputPacer {
  public:
    // An input call at now_ns: the time it may go on (now_ns when it is no spin). The caller
    // lets its clock run to that time first.
    uint64_t pace(InputCall call, uint64_t now_ns) {
        const auto i = static_cast<size_t>(call);
        uint64_t go_on = now_ns;
        if (calls_since_wait_[i] >= 2 && now_ns - last_ns_[i] < SPIN_WINDOW_NS)
            go_on = last_ns_[i] + SPIN_WINDOW_NS;
        last_ns_[i] = go_on;
        if (calls_since_wait_[i] < 2) ++calls_since_wait_[i];
        return go_on;
    }
    // The game waited (a delay, the refresh): the calls before it were no spin.
    void waited() { calls_since_wait_.fill(0); }

  private:
    static constexpr size_t KINDS = 3;
    std::array<uint64_t, KINDS> last_ns_{};
    std::array<uint8_t, KINDS> calls_since_wait_{};
};

} // namespace pc
