// The window: screen memory through the DAC, handed to the presentation thread at each refresh
// boundary when it changed (sdl_present.h), in a 4:3 letterboxed area with crisp pixels. The
// game's clock is its own 70 Hz clock, never the monitor's, so presenting never blocks it.
#include "platform/sdl/backend.h"
#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/comforts/comforts.h"
#include "platform/icon/icon.h"
#include "platform/machine/backend.h"
#include "platform/machine/bios_font.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/input_pacing.h"
#include "platform/machine/screen_change.h"
#include "platform/opl/chip.h"
#include "platform/sdl/exit.h"
#include "platform/sdl/input.h"
#include "platform/sdl/present.h"
#include "platform/sdl/x11.h"
#include "platform/settings/settings.h"

namespace pc {
namespace {

// Keeps the sound and display libraries' own chatter (each tried driver's complaint) off
// standard error while SDL looks for a device; the game says in one line what it found.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(2);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        dup2(saved, 2);
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved = -1;
};

class SdlBackend;
SdlBackend& sdl();

class SdlBackend final : public Backend {
  public:
    SDL_Window* window = nullptr;
    Presenter presenter;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Wall time the machine stood still (window minimised or unfocused): not on its clock.
    std::chrono::steady_clock::duration paused_total{};
    bool audio = false;

    // What was presented last, to skip frames in which nothing changed.
    std::array<uint8_t, SCREEN_BYTES> shown_screen{};
    std::array<uint8_t, 768> shown_dac{};
    uint8_t shown_mode = 0xFF;
    uint32_t shown_generation = ~0u;
    ColourPlaces colour_places;
    bool must_present = true;
    uint64_t presented_refresh = ~uint64_t{0};

    InputPacer pacer;
    bool pointer_hidden = false;

    uint64_t clock_ns() override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now() - start - paused_total)
                                         .count());
    }

    void spend_ns(uint64_t ns) override {
        if (in_interrupt()) return; // the audio thread renders ahead of the clock anyway
        const uint64_t until = clock_ns() + ns;
        while (clock_ns() < until) {
        }
    }

    void wait_until_ns(uint64_t t) override {
        pacer.waited();
        for (;;) {
            pump();
            const uint64_t now = clock_ns();
            deliver_clock_ticks(now);
            if (now >= t) return;
            uint64_t until = t;
            const uint64_t boundary = (now / REFRESH_PERIOD_NS + 1) * REFRESH_PERIOD_NS;
            if (boundary < until) until = boundary;
            const uint64_t tick = next_timer_tick_ns();
            if (tick < until) until = tick;
            sleep_until(until);
        }
    }

    void input_call(InputCall call) override {
        sleep_until(pacer.pace(call, clock_ns()));
        const uint64_t now = clock_ns();
        pump();
        deliver_clock_ticks(now);
    }

    uint32_t calendar_time() override { return static_cast<uint32_t>(std::time(nullptr)); }
    bool has_audio() override { return audio; }

    void shut_down() override {
        exit_watchdog_start();
        const bool lost = display_lost();
        if (window) {
            if (!lost) {
                SDL_PumpEvents(); // the place the window was just moved to
                remember_windowed_geometry();
            }
            settings_remember_window(windowed_w, windowed_h, windowed_x, windowed_y,
                                     is_fullscreen());
            settings_finish();
        }
        sdl_audio_close();
        sdl_input_close();
        // Without a display the window cannot be closed, and the presentation thread may be
        // standing still inside the display library: both end with the process.
        if (lost) return;
        presenter.stop();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_Quit();
    }

    void sleep_until(uint64_t t) {
        const uint64_t now = clock_ns();
        if (t <= now) return;
        // A plain sleep: boundaries are absolute times, so a late wake-up never accumulates,
        // and the music's timing comes from the audio thread, not from here.
        std::this_thread::sleep_for(std::chrono::nanoseconds(t - now));
    }

    void deliver_clock_ticks(uint64_t now) {
        // Without the audio thread the timer interrupt follows the clock (at most one
        // is made up for, as a real controller keeps only one pending).
        if (now >= next_timer_tick_ns()) {
            timer_tick_due();
            while (next_timer_tick_ns() <= now) timer_tick_due();
        }
    }

    SDL_Rect picture_rect() {
        int w = 0, h = 0;
        presenter.output_size(w, h);
        return picture_area(w, h);
    }

    // A signal or a lost display: the end a window close brings, from the main thread.
    bool ending = false;
    void end_if_asked() {
        if (ending || (!exit_signalled() && !display_lost())) return;
        ending = true;
        exit_watchdog_start();
        machine_exit();
    }

    // Events are fetched once a refresh, when its wait ends and the game's frame begins: the
    // frame reads the freshest input, and its other waits and input calls do not ask the display
    // server again for nothing. Events keep their order, so a press and its release in one batch
    // still reach the mouse's press latch as a click.
    uint64_t polled_refresh = 0;
    bool polled_once = false;

    void pump() {
        end_if_asked();
        if (display_lost()) return;
        const uint64_t refresh = clock_ns() / REFRESH_PERIOD_NS;
        if (!polled_once || refresh != polled_refresh) {
            polled_once = true;
            polled_refresh = refresh;
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            check_fullscreen();
        }
        if (machine_paused()) stand_still();
        const uint64_t shown = clock_ns() / REFRESH_PERIOD_NS;
        if (shown != presented_refresh) {
            presented_refresh = shown;
            present_if_changed();
        }
    }

    // The machine stops where it is until the window is back: its clock does not run, so no
    // refresh, no timer tick and no time unit passes, and the audio thread plays silence.
    void stand_still() {
        const auto from = std::chrono::steady_clock::now();
        SDL_SetWindowTitle(window, "QUADRELLO (PAUSE)");
        while (machine_paused()) {
            end_if_asked();
            if (display_lost()) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250)) handle(e);
            if (must_present) present_if_changed();
        }
        if (!display_lost()) SDL_SetWindowTitle(window, "QUADRELLO");
        paused_total += std::chrono::steady_clock::now() - from;
    }

    void handle(const SDL_Event& e) {
        if (sdl_input_event(e)) return;
        switch (e.type) {
        case SDL_QUIT: machine_exit();
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                presenter.redraw_all();
            if (e.window.event == SDL_WINDOWEVENT_MOVED)
                window_moved(e.window.data1, e.window.data2);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_MOVED)
                remember_windowed_geometry();
            break;
        case SDL_KEYDOWN: key_down(e.key.keysym); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        default: break;
        }
    }

    void move_pointer(int wx, int wy) {
        // Window coordinates to output pixels (they differ on high-density displays).
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        presenter.output_size(ow, oh);
        const int x = wx * ow / (ww ? ww : 1);
        const int y = wy * oh / (wh ? wh : 1);
        const SDL_Rect r = picture_rect();
        const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        if (inside != pointer_hidden) {
            SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
            pointer_hidden = inside;
        }
        mouse_set_position(r.w ? (x - r.x) * 640 / r.w : 0, r.h ? (y - r.y) * 200 / r.h : 0);
    }

    void key_down(const SDL_Keysym& k) {
        if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
            const bool full = is_fullscreen();
            if (!full) remember_windowed_geometry();
            set_fullscreen(!full);
            return;
        }
        switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key_push(13, SCAN_ENTER); return;
        case SDLK_ESCAPE: key_push(27, SCAN_ESCAPE); return;
        case SDLK_BACKSPACE: key_push(8, SCAN_BACKSPACE); return;
        case SDLK_TAB: key_push(9, 15); return;
        case SDLK_DELETE: key_push(0, SCAN_DELETE); return;
        case SDLK_UP: key_push(0, SCAN_UP); return;
        case SDLK_DOWN: key_push(0, SCAN_DOWN); return;
        case SDLK_LEFT: key_push(0, SCAN_LEFT); return;
        case SDLK_RIGHT: key_push(0, SCAN_RIGHT); return;
        case SDLK_HOME: key_push(0, 71); return;
        case SDLK_END: key_push(0, 79); return;
        case SDLK_PAGEUP: key_push(0, 73); return;
        case SDLK_PAGEDOWN: key_push(0, 81); return;
        case SDLK_INSERT: key_push(0, 82); return;
        default: break;
        }
        if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10)
            key_push(0, static_cast<uint8_t>(59 + (k.sym - SDLK_F1)));
    }

    void text_input(const char* utf8) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
            if (*p < 0x80) {
                if (*p >= 32 && *p < 127) key_push(*p, *p == ' ' ? SCAN_SPACE : 0);
                continue;
            }
            // The German letters, in the code page the font uses.
            if (p[0] == 0xC3 && p[1]) {
                static constexpr struct {
                    unsigned char utf8;
                    uint8_t cp437;
                } german[] = {{0x84, 0x8E}, {0x96, 0x99}, {0x9C, 0x9A}, {0xA4, 0x84},
                              {0xB6, 0x94}, {0xBC, 0x81}, {0x9F, 0xE1}};
                for (const auto& g : german)
                    if (p[1] == g.utf8) key_push(g.cp437, 0);
                ++p;
            }
        }
    }

    // At a refresh boundary: the frame goes to the presentation thread when it changed, with
    // the part of it that did.
    void present_if_changed() {
        const uint8_t mode = bios_video_mode();
        const bool text_mode = mode != MODE_13H;
        const bool generation_changed = shown_generation != video_generation();
        ScreenRect changed;
        if (must_present || mode != shown_mode || (text_mode && generation_changed)) {
            changed = whole_screen(); // the mode or the text changed
            colour_places.forget();
        } else if (!text_mode) {
            const ScreenRect drawn = screen_difference(shown_screen.data(), vga_memory());
            if (!drawn.empty()) colour_places.forget();
            changed = drawn;
            // A new DAC repaints only the pixels whose colours it changed. Where the colours
            // show is kept while the pixels stand still; a frame that moved pixels is looked
            // at whole, as the next one may move them again.
            if (generation_changed) {
                const ScreenRect recoloured =
                    drawn.empty()
                        ? colour_places.palette_difference(vga_memory(), shown_dac.data(),
                                                           dac_registers())
                        : palette_difference(vga_memory(), shown_dac.data(), dac_registers());
                changed = rect_union(changed, recoloured);
            }
        }
        shown_generation = video_generation();
        if (changed.empty()) return;
        must_present = false;
        shown_mode = mode;
        std::memcpy(shown_screen.data(), vga_memory(), SCREEN_BYTES);
        std::memcpy(shown_dac.data(), dac_registers(), shown_dac.size());
        presenter.submit(vga_memory(), dac_registers(), text_mode, console_text(), changed);
    }

    // The window's size and place while it is not full screen, to open it there next time.
    int windowed_w = 0, windowed_h = 0, windowed_x = 0, windowed_y = 0;
    bool is_fullscreen() {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }
    void remember_windowed_geometry() {
        if (!window || is_fullscreen() ||
            (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
            return;
        SDL_GetWindowSize(window, &windowed_w, &windowed_h);
        SDL_GetWindowPosition(window, &windowed_x, &windowed_y);
        windowed_x -= frame_left;
        windowed_y -= frame_top;
    }

    // A window manager that frames the window puts the frame where the window was asked to
    // go, and the inside lower by the title bar. The place is remembered as the frame's, so
    // that the next start opens the window where it was, not a title bar lower each time. The
    // frame's size is what the first placement moved the inside by.
    int asked_x = 0, asked_y = 0;
    bool placed = false;
    int frame_left = 0, frame_top = 0;
    void window_moved(int x, int y) {
        if (placed || is_fullscreen()) return;
        placed = true;
        const int dx = x - asked_x, dy = y - asked_y;
        // More than a frame would be is the manager's own choice of place, not a frame.
        if (dx >= 0 && dx <= 64 && dy >= 0 && dy <= 128) {
            frame_left = dx;
            frame_top = dy;
        }
    }

    // SDL takes a full-screen request as done; a window manager without full screen leaves
    // the window as it was, and SDL would draw a desktop-sized picture into it. Once the
    // manager has had its time, a window that does not cover its display goes back to being
    // a window.
    static constexpr auto FULLSCREEN_GRACE = std::chrono::milliseconds(400);
    std::chrono::steady_clock::time_point fullscreen_asked{};
    bool fullscreen_pending = false;
    void set_fullscreen(bool on) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen_pending = on;
        fullscreen_asked = std::chrono::steady_clock::now();
        presenter.redraw_all();
    }
    void check_fullscreen() {
        if (!fullscreen_pending) return;
        SDL_DisplayMode desktop{};
        int w = 0, h = 0;
        if (!is_fullscreen() || !x11_window_size(window, w, h) ||
            SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &desktop) != 0 ||
            (w == desktop.w && h == desktop.h)) {
            fullscreen_pending = false; // done, or nothing to ask but SDL
            return;
        }
        if (std::chrono::steady_clock::now() - fullscreen_asked < FULLSCREEN_GRACE) return;
        fullscreen_pending = false;
        SDL_SetWindowFullscreen(window, 0);
        // SDL waits for the manager to say the size, which it never does: tell SDL the size
        // the window has.
        SDL_SetWindowSize(window, w, h);
        presenter.redraw_all();
    }

    bool open() {
        int init = 0;
        // SIGINT and SIGTERM are ours (exit.h), with SIGHUP beside them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window's class, whatever the program file is called: the launcher's
        // StartupWMClass and the desktop's grouping of windows go by it.
        setenv("SDL_VIDEO_X11_WMCLASS", "quadrello", 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", "quadrello", 0);
        {
            const QuietStderr quiet;
            init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        // Without a display SDL falls back to drawing nowhere; that is only wanted when asked
        // for by name (SDL_VIDEODRIVER=dummy, as tests and the package check do).
        const char* driver = init == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool nowhere =
            driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (init != 0 || (nowhere && !(asked && asked[0]))) {
            std::fprintf(stderr,
                         "QUADRELLO: no display to open a window on (%s); start the game in a "
                         "desktop session, or set DISPLAY or WAYLAND_DISPLAY to one\n",
                         init != 0 ? SDL_GetError() : "none found");
            if (init == 0) SDL_Quit();
            return false;
        }
        exit_guard_install(std::strcmp(driver, "x11") == 0, [] { sdl().end_if_asked(); });
        // Largest integer scale of the 4:3 picture (320 x 240) that fits the desktop, unless
        // the settings ask for a scale or remember a size.
        int scale = 2;
        SDL_Rect usable{};
        const bool know_desktop = SDL_GetDisplayUsableBounds(0, &usable) == 0;
        if (know_desktop) {
            scale = 1;
            while (320 * (scale + 1) <= usable.w - 16 && 240 * (scale + 1) <= usable.h - 48)
                ++scale;
        }
        int w = 320 * scale, h = 240 * scale;
        if (settings.scale > 0) {
            w = 320 * settings.scale;
            h = 240 * settings.scale;
        } else if (settings.window_width > 0 && settings.window_height > 0) {
            w = settings.window_width;
            h = settings.window_height;
            // A size remembered on a larger desktop still fits this one.
            if (know_desktop && (w > usable.w || h > usable.h)) {
                w = std::min(w, usable.w);
                h = std::min(h, usable.h);
            }
        }
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        if (settings.window_placed && on_some_display(settings.window_x, settings.window_y, w)) {
            x = settings.window_x;
            y = settings.window_y;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow("QUADRELLO", x, y, w, h, flags);
        if (!window) {
            std::fprintf(stderr, "QUADRELLO: the window could not be opened (%s)\n",
                         SDL_GetError());
            return false;
        }
        SDL_GetWindowPosition(window, &asked_x, &asked_y);
        if (settings.fullscreen) {
            placed = true; // no frame to learn from a full-screen start
            fullscreen_pending = true;
            fullscreen_asked = std::chrono::steady_clock::now();
        }
        set_icon();
        if (!presenter.start(window)) {
            std::fprintf(stderr, "QUADRELLO: the window cannot be drawn in (%s)\n", SDL_GetError());
            return false;
        }
        // After the presenter's look at the renderer, which may have made the window anew.
        exit_guard_watch_x11_window(x11_window_id(window));
        SDL_StartTextInput();
        windowed_w = w;
        windowed_h = h;
        if (!settings.fullscreen) remember_windowed_geometry();
        else SDL_GetWindowPosition(window, &windowed_x, &windowed_y);
        sdl_input_open();
        return true;
    }

    // The window's icon for the desktop's task bar and window list, as the launcher shows it.
    void set_icon() {
        constexpr int SIZE = 64;
        const std::vector<uint8_t> rgba = render_icon(SIZE);
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(rgba.data()), SIZE, SIZE, 32, SIZE * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }

    // Whether a window whose top-left corner is at x, y would show a grip on some display
    // (a remembered place on a monitor that is gone is not).
    static bool on_some_display(int x, int y, int w) {
        const int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i) {
            SDL_Rect b{};
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            if (x + w > b.x + 32 && x < b.x + b.w - 32 && y >= b.y - 8 && y < b.y + b.h - 32)
                return true;
        }
        return false;
    }
};

// Made once and never destroyed: an exit() from anywhere (a library's own error handler) must
// not wait for the presentation thread in a destructor.
SdlBackend& sdl() {
    static SdlBackend* const backend = new SdlBackend;
    return *backend;
}

void window_pointer(int x, int y) { sdl().move_pointer(x, y); }

} // namespace

void sdl_show_error(const char* text) {
    std::fprintf(stderr, "quadrello: %s\n", text);
    exit_guard_message_box(
        [](const char* message) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "QUADRELLO", message, nullptr);
        },
        text);
}

bool sdl_backend_start() {
    if (!sdl().open()) return false;
    sdl_input_pointer_map(window_pointer);
    set_backend(&sdl());
    machine_reset();
    // A BLASTER set by the user replaces the machine's own (set it empty to play silently).
    if (const char* user_blaster = std::getenv("BLASTER")) environment_set("BLASTER", user_blaster);
    // Without an audio device there is no chip: port 388h reads FFh and the game runs silently.
    {
        const QuietStderr quiet;
        sdl().audio = sdl_audio_open();
    }
    // Said once: the game itself only finds no chip and goes on silently, as it always did.
    const char* blaster = environment("BLASTER");
    if (!sdl().audio && blaster && blaster[0])
        std::fprintf(stderr,
                     "QUADRELLO: no audio device (%s); the game plays silently (connect or "
                     "unmute a sound device and start it again for music)\n",
                     SDL_GetError());
    return true;
}

} // namespace pc
