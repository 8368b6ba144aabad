// Keeps a loop that polls for input without ever waiting from burning a core (and, in the
// browser, from never giving the page its time back). A call of a kind made again within a
// millisecond, with no wait in between, is a spin: it goes on only a millisecond after the
// earlier one. Each kind counts on its own, so a loop that asks for a key and for the mouse in
// turn is caught as surely as one that asks for the mouse alone; a frame that waits for the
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
        if (!waited_[i] && now_ns - last_ns_[i] < SPIN_WINDOW_NS)
            go_on = last_ns_[i] + SPIN_WINDOW_NS;
        last_ns_[i] = go_on;
        waited_[i] = false;
        return go_on;
    }
    // The game waited (a delay, the refresh): the calls before it were no spin.
    void waited() { waited_.fill(true); }

  private:
    static constexpr size_t KINDS = 3;
    std::array<uint64_t, KINDS> last_ns_{};
    std::array<bool, KINDS> waited_{true, true, true};
};

} // namespace pc
