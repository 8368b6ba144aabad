// The calendar, the random numbers, the delay and the environment.
#include <cstdio>
#include <cstring>

#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

uint32_t calendar_time() { return machine.backend ? machine.backend->calendar_time() : 0; }

void random_seed(uint32_t seed) { machine.random_state = seed; }

// Steps a 32-bit linear congruential state that wraps on overflow, and returns bits 16 to 30, so 0
// to 32767. After random_seed(1) the state becomes 2745024 and the result is 41.
int random_next() {
    machine.random_state = machine.random_state * 214013u + 2531011u;
    return static_cast<int>((machine.random_state >> 16) & 0x7FFF);
}

void delay_ms(uint16_t ms) {
    if (!machine.backend) return;
    machine.backend->wait_until_ns(machine.backend->clock_ns() + ms * NS_PER_MS);
}

const char* environment(const char* name) {
    for (const auto& e : machine.environment)
        if (e.set && std::strcmp(e.name, name) == 0) return e.value;
    return nullptr;
}

void environment_set(const char* name, const char* value) {
    EnvironmentEntry* slot = nullptr;
    for (auto& e : machine.environment) {
        if (e.set && std::strcmp(e.name, name) == 0) {
            slot = &e;
            break;
        }
        // Remembers the first free slot but keeps searching: the name may be set further on, and
        // stopping here would store it twice. With no match and no free slot the call changes
        // nothing.
        if (!e.set && !slot) slot = &e;
    }
    if (!slot) return;
    // A null value removes the name and frees its slot for reuse.
    if (!value) {
        *slot = EnvironmentEntry{};
        return;
    }
    slot->set = true;
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    std::snprintf(slot->value, sizeof slot->value, "%s", value);
}

} // namespace pc
