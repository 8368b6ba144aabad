// The browser: screen memory through the DAC on a canvas, Web Audio for the chip, DOM events for
// the mouse and the keyboard, IndexedDB for the player's files. There are no threads: the game
// runs on the page's main thread, and every wait yields to the browser (asyncify), so the page
// stays alive while the game keeps its own 70 Hz clock. The timer interrupt is delivered from
// the game's platform calls at the exact sample position of each tick (chip_stream.cpp), the
// chip being rendered a little ahead of what Web Audio plays. The page's half is shell.html.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"
#include "platform/machine/input_pacing.h"
#include "platform/machine/screen_change.h"
#include "platform/opl/chip.h"
#include "platform/settings/folders.h"
#include "platform/web/chip_stream.h"

// ---- The page's side (shell.html defines window.quadrelloPage) ---------------------------------

// The whole frame in rgba; only the rectangle x0, y0 to x1, y1 (exclusive) changed.
EM_JS(void, page_present,
      (const uint8_t* rgba, int width, int height, int x0, int y0, int x1, int y1), {
          quadrelloPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x0,
                                y0, x1, y1);
      });
// Where the chip stream should be: the frame that Web Audio plays now plus the lead, or -1
// while the page has no running audio (then the game's clock sets the pace, silently).
EM_JS(double, page_audio_target, (), { return quadrelloPage.audioTarget(); });
// The piece as Web Audio keeps it: the left channel's frames, then the right's, as floats.
EM_JS(void, page_audio_submit, (const float* planar, int frames, double first_frame), {
    const left = planar >> 2;
    quadrelloPage.audioSubmit(HEAPF32.subarray(left, left + frames),
                              HEAPF32.subarray(left + frames, left + 2 * frames), first_frame);
});
// Resolves once IndexedDB has committed the file.
EM_ASYNC_JS(void, page_store_file, (const char* name, const uint8_t* data, int length), {
    await quadrelloPage.storeFile(UTF8ToString(name), HEAPU8.slice(data, data + length));
});
EM_JS(void, page_ended, (), { quadrelloPage.ended(); });
EM_JS(int, page_halted, (), { return quadrelloPage.halted ? 1 : 0; });
// The machine stands still (true) or goes on (false): the page holds the sound meanwhile.
EM_JS(void, page_paused, (int paused), { quadrelloPage.paused(!!paused); });
// The line editor waits for text: the page brings up a text field (and a phone's keyboard).
EM_JS(void, page_text_entry, (int active), { quadrelloPage.textEntry(!!active); });
// A sleep that the next input ends early (page_wake, from the input's own call).
EM_ASYNC_JS(void, page_sleep, (double ms), { await quadrelloPage.sleep(ms); });
EM_JS(void, page_wake, (), { quadrelloPage.wake(); });

namespace pc {
namespace {

constexpr int TEXT_WIDTH = CONSOLE_WIDTH;
constexpr int TEXT_HEIGHT = CONSOLE_HEIGHT;
// audioTarget's answer while the page's sound is held (paused, or taken by the system): the
// stream stands where it is, so the music goes on where it stopped.
constexpr double AUDIO_HELD = -2;
constexpr unsigned PAUSE_POLL_MS = 100;
// Before the page has sound, the chip runs this far ahead of the game's clock (the page sets
// the lead once it plays), and is handed over in pieces of at least CHUNK_FRAMES (82 ms): each
// piece is a buffer and a source node of Web Audio, and fewer of them cost the page less. The
// page's lead (shell.html) is larger by the piece, so the least lead stays as it was.
constexpr uint32_t LEAD_FRAMES = 5632;
constexpr uint32_t CHUNK_FRAMES = 4096;
constexpr uint32_t STORE_AHEAD_FRAMES = OPL_RATE_HZ / 4; // 250 ms
constexpr uint32_t MAX_FRAMES = 8192;
// A screen that stood still this many refreshes, with no input, wakes the page only every
// LONG_SLEEP_NS: the frames it sleeps through come at once afterwards, so the game still runs
// every one of them (its counters and time units stay exact), and an input wakes it at once.
constexpr int STILL_REFRESHES = 3;
constexpr uint64_t LONG_SLEEP_NS = 8 * REFRESH_PERIOD_NS; // 114 ms
constexpr int SPIN_CREDIT = 1;
constexpr uint64_t SPIN_LOOP_NS = 3 * REFRESH_PERIOD_NS;

class WebBackend final : public Backend {
  public:
    double start_ms = emscripten_get_now();
    // The page's time the machine stood still (a hidden or unfocused page): not machine time.
    double paused_ms = 0;
    double paused_since_ms = -1; // while it stands still: since when
    // How far the machine's clock is behind the page's after a long sleep ran past the time the
    // game waited for; still frames pay it back without a wait. During the sleep the clock goes
    // no further than that time (hold_ns), so an input meanwhile lands on the frame it wakes.
    uint64_t lag_ns = 0;
    uint64_t hold_ns = UINT64_MAX;
    int still_refreshes = 0; // refreshes in a row that showed nothing new and had no input
    bool input_arrived = false;
    bool sleeping_long = false;
    int spin_credit = 0;        // input holds since the last wait that may go on without a sleep
    uint64_t refresh_waits = 0; // for the page's tests: the frames that waited for a refresh
    uint64_t last_wait_ns = 0;

    // The machine's time: the page's clock, pushed ahead by bus time the game spends (the
    // browser's clock is too coarse to spin a microsecond on). Waits let the page's clock
    // catch up, so over any stretch with a wait in it the game runs in real time.
    uint64_t now_ns = 0;
    uint64_t serviced_ns = 0;

    std::array<uint8_t, SCREEN_BYTES> shown_screen{};
    uint32_t shown_generation = ~0u;
    bool shown_valid = false; // rgba holds shown_screen through the DAC
    uint64_t presented_refresh = ~uint64_t{0};
    std::array<uint8_t, TEXT_WIDTH * TEXT_HEIGHT * 4> rgba{};
    std::array<int16_t, MAX_FRAMES * 2> samples{};
    std::array<float, MAX_FRAMES * 2> planar{};

    InputPacer pacer;

    uint64_t clock_ns() override {
        const double page_ms = paused_since_ms >= 0 ? paused_since_ms : emscripten_get_now();
        const auto page_ns = static_cast<uint64_t>((page_ms - start_ms - paused_ms) * 1e6);
        uint64_t real = page_ns > lag_ns ? page_ns - lag_ns : 0;
        if (real > hold_ns) real = hold_ns;
        if (real > now_ns) now_ns = real;
        return now_ns;
    }

    void spend_ns(uint64_t ns) override {
        if (in_interrupt()) return; // the stream runs ahead of the clock anyway
        now_ns = clock_ns() + ns;
        // A busy stretch (the chip test polls for 164 ms) still keeps the music fed.
        if (now_ns - serviced_ns >= NS_PER_MS) service();
    }

    void wait_until_ns(uint64_t t) override {
        pacer.waited();
        spin_credit = SPIN_CREDIT;
        if (t % REFRESH_PERIOD_NS == 0) ++refresh_waits;
        last_wait_ns = clock_ns();
        for (;;) {
            stand_still_while_paused();
            service();
            const uint64_t now = clock_ns();
            if (now >= t) return;
            if (screen_still()) {
                if (lag_ns > 0) {
                    // A still frame owed by the last long sleep: at once.
                    lag_ns -= std::min(lag_ns, t - now);
                    continue;
                }
                sleep_long(t);
                continue;
            }
            uint64_t until = t;
            const uint64_t boundary = (now / REFRESH_PERIOD_NS + 1) * REFRESH_PERIOD_NS;
            if (boundary < until) until = boundary;
            sleep_ns(until - now);
        }
    }

    void input_call(InputCall call) override {
        // A loop spinning on input gives the page the rest of the millisecond. A frame that
        // waits for the refresh reads the mouse twice across it with no wait between (the
        // buttons at its end, the position at the next one's start): the first of those holds
        // spends the millisecond on the clock instead, or every frame would wake the page twice.
        const uint64_t now = clock_ns();
        const uint64_t go_on = pacer.pace(call, now);
        if (go_on > now && spin_credit > 0) {
            --spin_credit;
            now_ns = go_on;
        } else if (go_on > now && now - last_wait_ns > SPIN_LOOP_NS && screen_still()) {
            // A loop waiting for a press on a still screen, with no refresh waited for in a
            // while, counts no frames: the time owed passes at once, and it sleeps until the
            // press comes or the music needs more.
            lag_ns = 0;
            sleep_long(UINT64_MAX);
        } else if (go_on > now) {
            sleep_ns(go_on - now);
        }
        stand_still_while_paused();
        service();
    }

    uint32_t calendar_time() override { return static_cast<uint32_t>(std::time(nullptr)); }
    bool has_audio() override { return true; }
    void shut_down() override { page_ended(); }

    void file_written(const char* name) override {
        // The game goes on once the browser has the file for good.
        char path[32];
        std::snprintf(path, sizeof path, "/player/%s", name);
        std::FILE* f = std::fopen(path, "rb");
        if (!f) return;
        static std::array<uint8_t, 1 << 16> buffer{};
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        // The game stands still until the browser has committed the file (tens of ms when it
        // syncs to disk): render the music that far ahead first, so that it plays on meanwhile.
        feed_audio(STORE_AHEAD_FRAMES);
        page_store_file(name, buffer.data(), static_cast<int>(n));
    }

    void text_entry(bool active) override { page_text_entry(active ? 1 : 0); }

    // Every input from the page: the screen may change now, so the next refresh is not slept
    // through.
    void note_input() {
        input_arrived = true;
        still_refreshes = 0;
        if (sleeping_long) page_wake();
    }

    bool screen_still() {
        if (input_arrived || still_refreshes < STILL_REFRESHES) return false;
        // Something drawn since the last refresh shows now, not after the sleep.
        if (present_if_changed()) {
            still_refreshes = 0;
            return false;
        }
        return true;
    }

    // Sleeps LONG_SLEEP_NS or until an input, with the clock held at t (the refresh a frame
    // waits for; UINT64_MAX for none); the time past t is then lag. The music is rendered ahead
    // by the sleep first, so its lead stays as it was.
    void sleep_long(uint64_t t) {
        while (page_halted()) emscripten_sleep(1000);
        feed_audio(static_cast<uint32_t>(LONG_SLEEP_NS * OPL_RATE_HZ / NS_PER_S));
        hold_ns = t;
        sleeping_long = true;
        page_sleep(static_cast<double>(LONG_SLEEP_NS) / static_cast<double>(NS_PER_MS));
        sleeping_long = false;
        hold_ns = UINT64_MAX;
        const uint64_t held = now_ns;
        const uint64_t free = clock_ns();
        if (free > t) {
            lag_ns += free - t;
            now_ns = std::max(held, t);
        }
    }

    // Hidden or unfocused (as the settings say): the machine's clock stops, so no refresh,
    // no timer tick and no time unit passes; the page holds the sound where it is.
    void stand_still_while_paused() {
        if (!machine_paused() || in_interrupt()) return;
        paused_since_ms = emscripten_get_now();
        page_paused(1);
        while (machine_paused() && !page_halted()) emscripten_sleep(PAUSE_POLL_MS);
        page_paused(0);
        paused_ms += emscripten_get_now() - paused_since_ms;
        paused_since_ms = -1;
    }

    void sleep_ns(uint64_t ns) {
        // Another tab took the game over: this one stands still for good (shell.html).
        while (page_halted()) emscripten_sleep(1000);
        emscripten_sleep(static_cast<unsigned>((ns + NS_PER_MS - 1) / NS_PER_MS));
    }

    // What every platform call does: feed the speakers, show a new frame.
    void service() {
        serviced_ns = clock_ns();
        feed_audio();
        const uint64_t refresh = serviced_ns / REFRESH_PERIOD_NS;
        if (refresh != presented_refresh) {
            presented_refresh = refresh;
            const bool changed = present_if_changed();
            if (changed || input_arrived) still_refreshes = 0;
            else if (still_refreshes < STILL_REFRESHES) ++still_refreshes;
            input_arrived = false;
        }
    }

    void feed_audio(uint32_t extra_frames = 0) {
        if (in_interrupt()) return;
        const double target = page_audio_target();
        if (target == AUDIO_HELD) return;
        const uint64_t position = chip_stream_position();
        uint64_t want = 0;
        if (target >= 0) {
            want = static_cast<uint64_t>(target) + extra_frames;
        } else {
            // No sound yet (the browser waits for a click): the music runs on time, unheard.
            const uint64_t t = clock_ns();
            want = t / NS_PER_S * OPL_RATE_HZ + t % NS_PER_S * OPL_RATE_HZ / NS_PER_S + LEAD_FRAMES;
        }
        // While the game holds interrupts off (an index and data pair, the chip test), a tick
        // that falls due waits for the end of the hold: render no further ahead than the
        // least lead of ordinary times, so that a short hold renders nothing at all and a
        // tick waits no longer than the hold, as with the desktop's audio thread.
        if (!interrupts_enabled()) {
            want = want > CHUNK_FRAMES ? want - CHUNK_FRAMES : 0;
            if (want <= position) return;
        } else if (want < position + CHUNK_FRAMES) {
            return;
        }
        uint64_t frames = want - position;
        while (frames > 0) {
            const auto n = static_cast<uint32_t>(frames < MAX_FRAMES ? frames : MAX_FRAMES);
            const uint64_t first = chip_stream_position();
            chip_stream_render(samples.data(), n);
            if (target >= 0) {
                // Here rather than in the page's script, where it cost more than the copy.
                // Every 16-bit sample over 32768 is exact as a float.
                for (uint32_t i = 0; i < n; ++i) {
                    planar[i] = static_cast<float>(samples[2 * i]) / 32768.0F;
                    planar[n + i] = static_cast<float>(samples[2 * i + 1]) / 32768.0F;
                }
                page_audio_submit(planar.data(), static_cast<int>(n), static_cast<double>(first));
            }
            frames -= n;
        }
    }

    // True when something new was shown.
    bool present_if_changed() {
        const bool text_mode = bios_video_mode() != MODE_13H;
        const bool redraw = shown_generation != video_generation(); // DAC, mode or console
        if (text_mode) {
            if (!redraw) return false;
            shown_generation = video_generation();
            render_text_screen();
            page_present(rgba.data(), TEXT_WIDTH, TEXT_HEIGHT, 0, 0, TEXT_WIDTH, TEXT_HEIGHT);
            shown_valid = false;
            return true;
        }
        // Only what changed is converted and drawn: a moving pointer touches a few hundred
        // pixels of 64000.
        const ScreenRect r = redraw || !shown_valid
                                 ? whole_screen()
                                 : screen_difference(shown_screen.data(), vga_memory());
        if (r.empty()) return false;
        shown_generation = video_generation();
        shown_valid = true;
        std::memcpy(shown_screen.data(), vga_memory(), SCREEN_BYTES);
        const uint8_t* dac = dac_registers();
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const int i = y * SCREEN_WIDTH + x;
                const uint8_t* c = dac + shown_screen[static_cast<size_t>(i)] * 3;
                uint8_t* out = rgba.data() + i * 4;
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uint8_t>((c[k] << 2) | (c[k] >> 4));
                out[3] = 255;
            }
        }
        page_present(rgba.data(), SCREEN_WIDTH, SCREEN_HEIGHT, r.x0, r.y0, r.x1, r.y1);
        return true;
    }

    void render_text_screen() { console_to_pixels(console_text(), rgba.data(), 4); }
};

WebBackend web;

void web_note_input() { web.note_input(); }
double web_refresh_waits_count() { return static_cast<double>(web.refresh_waits); }

} // namespace

void web_backend_start() {
    set_backend(&web);
    machine_reset();
    opl_install(true);
    chip_stream_reset();
    // The stream delivers the timer interrupts, not the clock.
    set_timer_driven_by_audio(true);
    // The page put the data files in /data and the player's own files in /player (shell.html).
    files_use_folders("/data", "/player");
}

} // namespace pc

// ---- Called by the page --------------------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_pointer(int x640, int y200) {
    pc::web_note_input();
    pc::mouse_set_position(x640, y200);
}
EMSCRIPTEN_KEEPALIVE void web_buttons(int buttons) {
    pc::web_note_input();
    pc::mouse_set_buttons(static_cast<uint16_t>(buttons));
}
EMSCRIPTEN_KEEPALIVE void web_key(int character, int scan) {
    pc::web_note_input();
    pc::key_push(static_cast<uint8_t>(character), static_cast<uint8_t>(scan));
}
// The comforts: keys that move the pointer or press its buttons, the gamepad, the page's state.
EMSCRIPTEN_KEEPALIVE void web_host_key(int key, int down) {
    pc::web_note_input();
    if (key < 0 || key >= static_cast<int>(pc::HostKey::Count)) return;
    pc::host_key(static_cast<pc::HostKey>(key), down != 0);
}
EMSCRIPTEN_KEEPALIVE void web_fine(int held) {
    pc::web_note_input();
    pc::host_fine(held != 0);
}
// Tab, Shift+Tab, Enter, Esc among a screen's controls: 1 when taken, 0 for the keyboard buffer.
EMSCRIPTEN_KEEPALIVE int web_focus_key(int key, int down) {
    pc::web_note_input();
    if (key < 0 || key >= static_cast<int>(pc::FocusKey::Count)) return 0;
    return pc::focus_key(static_cast<pc::FocusKey>(key), down != 0) ? 1 : 0;
}
// A finger's tap: onto the screen's control when it lands within a few pixels of one.
EMSCRIPTEN_KEEPALIVE void web_tap(int x640, int y200) {
    pc::web_note_input();
    constexpr int TAP_REACH_PIXELS = 4;
    int x = x640 / 2, y = y200;
    pc::focus_snap(x, y, TAP_REACH_PIXELS);
    if (x != x640 / 2 || y != y200) pc::mouse_set_position(x * 2, y);
    else pc::mouse_set_position(x640, y200);
}
EMSCRIPTEN_KEEPALIVE void web_pad_button(int button, int down) {
    pc::web_note_input();
    if (button < 0 || button >= static_cast<int>(pc::PadButton::Count)) return;
    pc::pad_button(static_cast<pc::PadButton>(button), down != 0);
}
EMSCRIPTEN_KEEPALIVE void web_pad_stick(int x, int y) {
    pc::web_note_input();
    pc::pad_stick(x, y);
}
EMSCRIPTEN_KEEPALIVE void web_pad_released() {
    pc::web_note_input();
    pc::pad_released();
}
EMSCRIPTEN_KEEPALIVE void web_window_state(int hidden, int focused) {
    pc::web_note_input();
    pc::window_state(hidden != 0, focused != 0);
}
// The machine's clock, for the page's tests: it stands still while the machine is paused.
EMSCRIPTEN_KEEPALIVE double web_machine_ms() {
    return static_cast<double>(pc::clock_ns()) / static_cast<double>(pc::NS_PER_MS);
}
// The refreshes the game's frames waited for, for the page's tests: a still screen's sleep
// must leave none of them out.
EMSCRIPTEN_KEEPALIVE double web_refresh_waits() { return pc::web_refresh_waits_count(); }
EMSCRIPTEN_KEEPALIVE double web_stream_position() {
    return static_cast<double>(pc::chip_stream_position());
}

} // extern "C"
