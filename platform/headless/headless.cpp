#include "platform/headless/headless.h"

#include <atomic>
#include <thread>

#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/input_pacing.h"

namespace pc {
namespace {

class HeadlessBackend final : public Backend {
  public:
    // The machine's clock. While the machine is paused it stands, and only the script's own
    // time (host) goes on. Only the thread that started the machine moves it; atomic because
    // a test may run the real audio thread's timer interrupts beside it, which read it.
    std::atomic<uint64_t> now{0};
    std::thread::id owner;
    uint64_t paused_ns = 0; // host = now + paused_ns
    uint32_t start_time = 0;
    HeadlessEvents* events = nullptr;

    uint64_t clock_ns() override { return now; }

    // A handler run by another thread (the audio device's) runs beside the main flow, as on
    // the desktop: its time is not the main flow's, and the main flow alone moves the clock.
    bool beside_main_flow() const { return std::this_thread::get_id() != owner; }

    void spend_ns(uint64_t ns) override {
        if (beside_main_flow()) return;
        // Inside a handler time moves, but nothing else may run in between.
        if (in_interrupt()) now += ns;
        else advance_to(now + ns);
    }

    void wait_until_ns(uint64_t t) override {
        if (beside_main_flow()) return;
        pacer.waited();
        if (in_interrupt()) {
            if (t > now) now = t;
            return;
        }
        advance_to(t);
    }

    // Off unless a test asks: the robot's scenarios keep the timing they were made with.
    bool pace_input = false;
    InputPacer pacer;
    uint64_t input_calls = 0;

    void input_call(InputCall call) override {
        ++input_calls;
        if (pace_input) advance_to(pacer.pace(call, now));
        spend_ns(INPUT_CALL_NS);
    }
    uint32_t calendar_time() override { return start_time + static_cast<uint32_t>(now / NS_PER_S); }
    bool has_audio() override { return true; }
    void shut_down() override {}

    static constexpr uint64_t NEVER = ~uint64_t{0};

    uint64_t host() const { return now + paused_ns; }

    // The next script action on the machine clock.
    uint64_t next_event_on_machine() const {
        const uint64_t event = events ? events->next_event_ns() : NEVER;
        if (event == NEVER) return NEVER;
        return event > paused_ns ? event - paused_ns : 0;
    }

    void advance_to(uint64_t t) {
        while (now < t) {
            if (machine_paused()) {
                // Nothing of the machine moves; the script goes on until it resumes it.
                const uint64_t event = events ? events->next_event_ns() : NEVER;
                if (event == NEVER) {
                    window_state(false, true);
                    continue;
                }
                if (event > host()) paused_ns = event - now;
                events->fire_due(host());
                continue;
            }
            const uint64_t tick = next_timer_tick_ns();
            const uint64_t event = next_event_on_machine();
            uint64_t next = t;
            if (tick < next) next = tick;
            if (event < next) next = event;
            if (next > now) now = next;
            if (now >= tick) timer_tick_due();
            if (events && now >= next_event_on_machine()) events->fire_due(host());
        }
    }
};

HeadlessBackend headless;

} // namespace

void headless_start(uint32_t start_time, HeadlessEvents* events) {
    files_close_all();
    headless.now = 0;
    headless.owner = std::this_thread::get_id();
    headless.paused_ns = 0;
    headless.start_time = start_time;
    headless.events = events;
    headless.pace_input = false;
    headless.pacer = InputPacer{};
    headless.input_calls = 0;
    set_backend(&headless);
    machine_reset();
}

void headless_run_until(uint64_t t_ns) { headless.advance_to(t_ns); }

void headless_pace_input(bool on) { headless.pace_input = on; }
uint64_t headless_input_calls() { return headless.input_calls; }

} // namespace pc
