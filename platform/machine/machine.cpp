// The machine model shared by every backend, in sections of its own files (video, console,
// ports, interrupts, mouse, keyboard, clock); here its state, the reset and the program's end.
#include <cstdio>
#include <cstdlib>

#include "platform/comforts/comforts.h"
#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

MachineState machine_detail::machine;
std::mutex machine_detail::irq_mutex;
std::atomic<bool> machine_detail::main_interrupts_off{false};
thread_local bool machine_detail::inside_interrupt = false;

void set_backend(Backend* b) { machine.backend = b; }
Backend* backend() { return machine.backend; }

void machine_reset() {
    Backend* keep = machine.backend;
    if (main_interrupts_off) {
        main_interrupts_off = false;
        irq_mutex.unlock();
    }
    machine = MachineState{};
    machine.backend = keep;
    machine.vectors[8] = system_timer_handler;
    machine.next_tick_ns = pit_period_ns(machine.timer.reload);
    comforts_reset();
    if (keep) machine.next_tick_ns += keep->clock_ns();
    // A configured DOS machine, so that music plays out of the box.
    environment_set("BLASTER", "A220 I5 D1 T3");
}

uint64_t clock_ns() { return machine.backend ? machine.backend->clock_ns() : 0; }
uint64_t refresh_count() { return clock_ns() / REFRESH_PERIOD_NS; }

void set_shutdown_routine(void (*routine)()) { machine.shutdown_routine = routine; }

void machine_exit() {
    if (!machine.exiting) {
        machine.exiting = true;
        if (machine.shutdown_routine) machine.shutdown_routine();
    }
    if (machine.backend) machine.backend->shut_down();
    std::fflush(stdout);
    std::exit(0);
}

} // namespace pc
