// The interrupt flag of the main flow, the vectors and the timer interrupt as the backends
// deliver it.
#include <mutex>

#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

void machine_detail::run_timer_handler() {
    inside_interrupt = true;
    InterruptHandler handler = machine.vectors[8];
    if (handler) handler();
    inside_interrupt = false;
}

void disable_interrupts() {
    if (inside_interrupt) return; // a handler already runs with interrupts off
    if (!main_interrupts_off) {
        irq_mutex.lock();
        main_interrupts_off = true;
    }
}

void enable_interrupts() {
    if (inside_interrupt) return;
    if (main_interrupts_off) {
        main_interrupts_off = false;
        irq_mutex.unlock();
    }
    // A tick that came while interrupts were off is delivered now (the audio thread delivers
    // its own when it next looks).
    if (!machine.timer_by_audio && machine.timer.pending) deliver_timer_interrupt();
}

bool interrupts_enabled() { return inside_interrupt ? false : !main_interrupts_off; }
bool in_interrupt() { return inside_interrupt; }

InterruptHandler get_interrupt_vector(uint8_t number) { return machine.vectors[number]; }
void set_interrupt_vector(uint8_t number, InterruptHandler handler) {
    machine.vectors[number] = handler;
}

void system_timer_handler() { outp(0x20, 0x20); }

const TimerInterruptState& timer_interrupt_state() { return machine.timer; }
uint32_t timer_reload() { return std::atomic_ref<uint32_t>(machine.timer.reload).load(); }
uint64_t next_timer_tick_ns() {
    return machine.timer_by_audio ? ~uint64_t{0} : machine.next_tick_ns;
}
void set_timer_driven_by_audio(bool by_audio) { machine.timer_by_audio = by_audio; }

void timer_tick_due() {
    // A reload written during a period takes effect from the next one.
    machine.next_tick_ns += pit_period_ns(machine.timer.reload);
    deliver_timer_interrupt();
}

bool deliver_timer_interrupt() {
    if (machine.timer.line0_masked) return false;
    if (inside_interrupt) return false;
    if (main_interrupts_off && !machine.timer_by_audio) {
        machine.timer.pending = true; // the main flow itself holds the flag (same thread)
        return false;
    }
    std::unique_lock<std::mutex> lock(irq_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        machine.timer.pending = true;
        return false;
    }
    machine.timer.pending = false;
    run_timer_handler();
    return true;
}

} // namespace pc
