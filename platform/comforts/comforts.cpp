#include "platform/comforts/comforts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/machine/backend.h"
#include "platform/settings/settings.h"

namespace pc {
namespace {

// A held key starts to glide (or to repeat its cell steps) after this long.
constexpr uint64_t HOLD_DELAY_NS = 300 * NS_PER_MS;
constexpr uint64_t CELL_REPEAT_NS = 150 * NS_PER_MS;
constexpr int FREE_STEP = 4;
constexpr int STICK_DEAD_ZONE = 6000;
constexpr int HOT_SPOT = 4;
// On the board the pointer stops 2 pixels inside a cell's top-left corner: the piece in the hand,
// drawn from the pointer, then covers the cell it will land in.
constexpr int CELL_INSET = 2;
// A direction held on the pad (d-pad or stick) among a screen's controls steps again after
// the first delay, then at the second.
constexpr uint64_t FOCUS_HOLD_NS = 400 * NS_PER_MS;
constexpr uint64_t FOCUS_REPEAT_NS = 200 * NS_PER_MS;
// Among the controls the stick steps only when pushed well past its dead zone.
constexpr int STICK_FOCUS_THRESHOLD = 20000;
constexpr int X_LIMIT = SCREEN_WIDTH - 1;
constexpr int Y_LIMIT = SCREEN_HEIGHT - 1;

struct Axis {
    bool key_minus = false, key_plus = false, pad_minus = false, pad_plus = false;
    int direction = 0;
    uint64_t since_ns = 0;
    uint64_t last_ns = 0;
    uint64_t next_repeat_ns = 0;
    double carry = 0;
};

struct ComfortState {
    std::array<Axis, 2> axes{}; // x, y
    bool fine = false;
    std::array<int, 2> stick{};
    uint64_t stick_since_ns = 0;
    uint64_t stick_last_ns = 0;
    std::array<double, 2> stick_carry{};
    uint16_t key_buttons = 0;
    uint16_t pad_buttons = 0;
    int grid = 0;
    bool minimised = false;
    bool focused = true;
    void (*help_routine)() = nullptr;
    bool help_pending = false;
    bool in_help = false;
    uint32_t dismissals = 0;

    std::array<FocusRect, FOCUS_MAX_CONTROLS> focus{};
    int focus_count = 0;
    int focus_cancel = -1;
    bool cancel_is_right = false;   // no controls, and the right button is the way back
    bool right_cancel_held = false; // Esc held as that right button
    uint16_t focus_buttons = 0;     // Enter's and the cancel's press
    // The cancel's press waits until the game has read the pointer once at the cancel, since the
    // game reads the position and the buttons in two calls.
    bool press_pending = false;
    bool release_pending = false;
    uint32_t reports = 0;
    uint32_t press_after = 0;
    bool cancel_held = false;            // Esc or B went to the cancel: its release goes there too
    bool pad_b_cancel = false;           // B is held as the cancel, not as the right button
    std::array<bool, 4> pad_dir_focus{}; // d-pad directions held as steps among the controls
    int nav_dx = 0, nav_dy = 0;          // the direction held for repeated steps
    uint64_t nav_next_ns = 0;
    int stick_nav_dx = 0, stick_nav_dy = 0;
};

ComfortState comforts;
// Read by the audio thread.
std::atomic<bool> paused{false};

int axis_limit(int axis) { return axis == 0 ? X_LIMIT : Y_LIMIT; }

int pointer_pixel(int axis) {
    int x640 = 0, y200 = 0;
    mouse_position(x640, y200);
    return axis == 0 ? x640 / 2 : y200;
}

void set_pointer_pixel(int axis, int p) {
    int x640 = 0, y200 = 0;
    mouse_position(x640, y200);
    p = std::clamp(p, 0, axis_limit(axis));
    if (axis == 0) mouse_set_position(p * 2, y200);
    else mouse_set_position(x640, p);
}

void update_buttons() {
    mouse_set_extra_buttons(static_cast<uint16_t>(comforts.key_buttons | comforts.pad_buttons |
                                                  comforts.focus_buttons));
}

void glide_update(uint64_t now);

// Recomputes an axis's direction from its keys; a new direction takes its first step at once.
void axis_changed(int i) {
    Axis& a = comforts.axes[static_cast<size_t>(i)];
    const bool minus = a.key_minus || a.pad_minus, plus = a.key_plus || a.pad_plus;
    const int direction = minus == plus ? 0 : (plus ? 1 : -1);
    if (direction == a.direction) return;
    const uint64_t now = clock_ns();
    glide_update(now);
    a.direction = direction;
    a.since_ns = a.last_ns = now;
    a.next_repeat_ns = now + HOLD_DELAY_NS;
    a.carry = 0;
    if (direction != 0)
        set_pointer_pixel(i, pointer_step(pointer_pixel(i), direction, comforts.grid, comforts.fine,
                                          axis_limit(i)));
}

void set_bit(uint16_t& word, uint16_t bit, bool on) {
    word = static_cast<uint16_t>(on ? (word | bit) : (word & ~bit));
}

// Moves an axis by a distance in pixels, keeping the fraction for the next look.
void glide(int i, double& carry, double distance) {
    carry += distance;
    const double whole = std::trunc(carry);
    if (whole == 0) return;
    carry -= whole;
    set_pointer_pixel(i, pointer_pixel(i) + static_cast<int>(whole));
}

} // namespace

int pointer_step(int p, int direction, int grid, bool fine, int limit) {
    if (direction == 0) return p;
    if (fine) return std::clamp(p + direction, 0, limit);
    if (grid <= 0) return std::clamp(p + direction * FREE_STEP, 0, limit);
    // The cell the hot spot is in (the game clamps the pointer short of the last edge), then
    // the next one.
    const int cells = (limit + 1) / grid;
    const int here = std::clamp((std::clamp(p, 0, limit) + HOT_SPOT) / grid, 0, cells - 1);
    const int cell = std::clamp(here + direction, 0, cells - 1);
    return cell * grid + CELL_INSET;
}

double held_key_speed(uint64_t held_ms, bool fine) {
    if (fine) return 20.0;
    return std::min(60.0 + 0.25 * static_cast<double>(held_ms), 300.0);
}

double stick_speed(int deflection, uint64_t held_ms) {
    const int magnitude = std::abs(deflection);
    if (magnitude < STICK_DEAD_ZONE) return 0.0;
    const double n = std::min(1.0, static_cast<double>(magnitude - STICK_DEAD_ZONE) /
                                       static_cast<double>(32767 - STICK_DEAD_ZONE));
    const double top = std::min(160.0 + 0.5 * static_cast<double>(held_ms), 480.0);
    return (deflection < 0 ? -1.0 : 1.0) * n * n * top;
}

namespace {

void glide_update(uint64_t now) {
    for (int i = 0; i < 2; ++i) {
        Axis& a = comforts.axes[static_cast<size_t>(i)];
        if (a.direction == 0 || now < a.since_ns + HOLD_DELAY_NS) continue;
        if (comforts.grid > 0 && !comforts.fine) {
            while (now >= a.next_repeat_ns) {
                set_pointer_pixel(i, pointer_step(pointer_pixel(i), a.direction, comforts.grid,
                                                  false, axis_limit(i)));
                a.next_repeat_ns += CELL_REPEAT_NS;
            }
            a.last_ns = now;
            continue;
        }
        const uint64_t from = std::max(a.last_ns, a.since_ns + HOLD_DELAY_NS);
        if (now <= from) continue;
        // The speed at the middle of the stretch: exact for the linear ramp.
        const uint64_t mid_ms = ((from + now) / 2 - a.since_ns - HOLD_DELAY_NS) / NS_PER_MS;
        const double seconds = static_cast<double>(now - from) / static_cast<double>(NS_PER_S);
        glide(i, a.carry, a.direction * held_key_speed(mid_ms, comforts.fine) * seconds);
        a.last_ns = now;
    }
    // Among a screen's controls the stick steps from one to the next instead.
    if (comforts.focus_count > 0) comforts.stick_last_ns = now;
    if (comforts.stick[0] != 0 || comforts.stick[1] != 0) {
        const uint64_t from = comforts.stick_last_ns;
        if (now > from) {
            const uint64_t held_ms = (now - comforts.stick_since_ns) / NS_PER_MS;
            const double seconds = static_cast<double>(now - from) / static_cast<double>(NS_PER_S);
            for (int i = 0; i < 2; ++i)
                glide(i, comforts.stick_carry[static_cast<size_t>(i)],
                      stick_speed(comforts.stick[static_cast<size_t>(i)], held_ms) * seconds);
            comforts.stick_last_ns = now;
        }
    }
}

FocusRect centre_rect(const FocusRect& r) {
    const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    return {cx, cy, cx, cy};
}

void pointer_to_control(int i) {
    const FocusRect c = centre_rect(comforts.focus[static_cast<size_t>(i)]);
    mouse_set_position(c.x0 * 2, c.y0);
}

int control_under_pointer() {
    int x640 = 0, y200 = 0;
    mouse_position(x640, y200);
    return focus_at(comforts.focus.data(), comforts.focus_count, x640 / 2, y200);
}

// One step in a direction among the controls; without one that way the pointer stays.
void focus_move(int dx, int dy) {
    if (comforts.focus_count <= 0) return;
    const int from = control_under_pointer();
    int x640 = 0, y = 0;
    mouse_position(x640, y);
    int x = x640 / 2;
    if (from >= 0) {
        const FocusRect c = centre_rect(comforts.focus[static_cast<size_t>(from)]);
        x = c.x0;
        y = c.y0;
    }
    const int to = focus_step(comforts.focus.data(), comforts.focus_count, from, x, y, dx, dy);
    if (to >= 0) pointer_to_control(to);
}

void focus_hold(int dx, int dy, uint64_t now) {
    comforts.nav_dx = dx;
    comforts.nav_dy = dy;
    comforts.nav_next_ns = now + FOCUS_HOLD_NS;
    if (dx != 0 || dy != 0) focus_move(dx, dy);
}

void stick_focus(int x, int y, uint64_t now) {
    int dx = 0, dy = 0;
    if (comforts.focus_count > 0 && std::max(std::abs(x), std::abs(y)) >= STICK_FOCUS_THRESHOLD) {
        if (std::abs(x) >= std::abs(y)) dx = x < 0 ? -1 : 1;
        else dy = y < 0 ? -1 : 1;
    }
    if (dx == comforts.stick_nav_dx && dy == comforts.stick_nav_dy) return;
    comforts.stick_nav_dx = dx;
    comforts.stick_nav_dy = dy;
    focus_hold(dx, dy, now);
}

void cancel_press(bool down) {
    if (down) {
        comforts.cancel_held = true;
        pointer_to_control(comforts.focus_cancel);
        comforts.press_pending = true;
        comforts.release_pending = false;
        comforts.press_after = comforts.reports + 1;
        return;
    }
    comforts.cancel_held = false;
    if (comforts.press_pending) {
        comforts.release_pending = true;
        return;
    }
    set_bit(comforts.focus_buttons, 1, false);
    update_buttons();
}

} // namespace

void comforts_update(uint64_t now) {
    glide_update(now);
    ++comforts.reports;
    if (comforts.press_pending && comforts.reports > comforts.press_after) {
        comforts.press_pending = false;
        set_bit(comforts.focus_buttons, 1, true);
        update_buttons();
        // A quick press and release: the machine still shows the press for its frames.
        if (comforts.release_pending) {
            comforts.release_pending = false;
            set_bit(comforts.focus_buttons, 1, false);
            update_buttons();
        }
    }
    if ((comforts.nav_dx != 0 || comforts.nav_dy != 0) && now >= comforts.nav_next_ns) {
        focus_move(comforts.nav_dx, comforts.nav_dy);
        comforts.nav_next_ns = now + FOCUS_REPEAT_NS;
    }
}

int focus_at(const FocusRect* controls, int count, int x, int y) {
    for (int i = 0; i < count; ++i) {
        const FocusRect& r = controls[i];
        if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) return i;
    }
    return -1;
}

int focus_nearest(const FocusRect* controls, int count, int x, int y, int reach) {
    int best = -1, best_distance = reach + 1;
    for (int i = 0; i < count; ++i) {
        const FocusRect& r = controls[i];
        const int dx = x < r.x0 ? r.x0 - x : (x > r.x1 ? x - r.x1 : 0);
        const int dy = y < r.y0 ? r.y0 - y : (y > r.y1 ? y - r.y1 : 0);
        const int distance = std::max(dx, dy);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

void focus_snap(int& x, int& y, int reach) {
    const int i = focus_nearest(comforts.focus.data(), comforts.focus_count, x, y, reach);
    if (i < 0) return;
    const FocusRect& r = comforts.focus[static_cast<size_t>(i)];
    x = std::clamp(x, r.x0, r.x1);
    y = std::clamp(y, r.y0, r.y1);
}

int focus_step(const FocusRect* controls, int count, int from, int x, int y, int dx, int dy) {
    int best = -1;
    int best_score = 0;
    for (int i = 0; i < count; ++i) {
        if (i == from) continue;
        const FocusRect c = centre_rect(controls[i]);
        const int along = (c.x0 - x) * dx + (c.y0 - y) * dy;
        if (along <= 0) continue;
        const int across = dx != 0 ? std::abs(c.y0 - y) : std::abs(c.x0 - x);
        const int score = along + 2 * across;
        if (best < 0 || score < best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

void focus_controls(const FocusRect* controls, int count, int cancel) {
    count = std::clamp(count, 0, FOCUS_MAX_CONTROLS);
    for (int i = 0; i < count; ++i) comforts.focus[static_cast<size_t>(i)] = controls[i];
    comforts.focus_count = count;
    comforts.focus_cancel = cancel >= 0 && cancel < count ? cancel : -1;
    comforts.cancel_is_right = count == 0 && cancel == FOCUS_CANCEL_RIGHT_BUTTON;
}

bool focus_active() { return comforts.focus_count > 0; }

bool focus_key(FocusKey key, bool down) {
    if (comforts.in_help) {
        if (down) ++comforts.dismissals;
        return true;
    }
    // A release goes where its press went, even when the screen changed in between.
    if (!down) {
        if (key == FocusKey::Cancel && comforts.right_cancel_held) {
            comforts.right_cancel_held = false;
            set_bit(comforts.focus_buttons, 2, false);
            update_buttons();
            return true;
        }
        if (key == FocusKey::Cancel && comforts.cancel_held) {
            cancel_press(false);
            return true;
        }
        if (key == FocusKey::Press && (comforts.focus_buttons & 1) != 0 && !comforts.cancel_held) {
            set_bit(comforts.focus_buttons, 1, false);
            update_buttons();
            return true;
        }
        return focus_active();
    }
    if (!focus_active()) {
        if (key != FocusKey::Cancel || !comforts.cancel_is_right) return false;
        comforts.right_cancel_held = true;
        set_bit(comforts.focus_buttons, 2, true);
        update_buttons();
        return true;
    }
    const int n = comforts.focus_count;
    switch (key) {
    case FocusKey::Next: {
        const int at = control_under_pointer();
        pointer_to_control(at < 0 ? 0 : (at + 1) % n);
        return true;
    }
    case FocusKey::Previous: {
        const int at = control_under_pointer();
        pointer_to_control(at < 0 ? n - 1 : (at + n - 1) % n);
        return true;
    }
    case FocusKey::Press:
        set_bit(comforts.focus_buttons, 1, true);
        update_buttons();
        return true;
    case FocusKey::Cancel:
        // A screen without a cancel takes Esc all the same: left in the keyboard buffer it
        // would end the next name entry at once.
        if (comforts.focus_cancel >= 0) cancel_press(true);
        return true;
    case FocusKey::Count: break;
    }
    return false;
}

void host_key(HostKey key, bool down) {
    if (comforts.in_help) {
        // Any key closes the help page; what it would have done is not done.
        if (down) ++comforts.dismissals;
        return;
    }
    switch (key) {
    case HostKey::Up:
        comforts.axes[1].key_minus = down;
        axis_changed(1);
        break;
    case HostKey::Down:
        comforts.axes[1].key_plus = down;
        axis_changed(1);
        break;
    case HostKey::Left:
        comforts.axes[0].key_minus = down;
        axis_changed(0);
        break;
    case HostKey::Right:
        comforts.axes[0].key_plus = down;
        axis_changed(0);
        break;
    case HostKey::LeftButton:
        set_bit(comforts.key_buttons, 1, down);
        update_buttons();
        break;
    case HostKey::RightButton:
        set_bit(comforts.key_buttons, 2, down);
        update_buttons();
        break;
    case HostKey::Help:
        if (down && comforts.help_routine) comforts.help_pending = true;
        break;
    case HostKey::Count: break;
    }
}

void host_fine(bool held) { comforts.fine = held; }

namespace {
// Off the board the d-pad steps among the screen's controls; true when it did (or when this is
// the release of such a step).
bool pad_focus_direction(int index, bool down, int dx, int dy) {
    bool& held = comforts.pad_dir_focus[static_cast<size_t>(index)];
    if (down) {
        if (!focus_active()) return false;
        held = true;
        focus_hold(dx, dy, clock_ns());
        return true;
    }
    if (!held) return false;
    held = false;
    if (comforts.nav_dx == dx && comforts.nav_dy == dy) focus_hold(0, 0, clock_ns());
    return true;
}
} // namespace

void pad_button(PadButton button, bool down) {
    if (comforts.in_help) {
        if (down) ++comforts.dismissals;
        return;
    }
    switch (button) {
    case PadButton::A:
        set_bit(comforts.pad_buttons, 1, down);
        update_buttons();
        break;
    // B is the screen's cancel where it has one, and the right button elsewhere.
    case PadButton::B:
        if (down) comforts.pad_b_cancel = focus_active() && comforts.focus_cancel >= 0;
        if (comforts.pad_b_cancel) {
            if (down || comforts.cancel_held) cancel_press(down);
            if (!down) comforts.pad_b_cancel = false;
            break;
        }
        set_bit(comforts.pad_buttons, 2, down);
        update_buttons();
        break;
    // Start opens the in-game menu, which is what the right button does.
    case PadButton::Start:
        set_bit(comforts.pad_buttons, 2, down);
        update_buttons();
        break;
    case PadButton::Back: host_key(HostKey::Help, down); break;
    case PadButton::Up:
        if (pad_focus_direction(0, down, 0, -1)) break;
        comforts.axes[1].pad_minus = down;
        axis_changed(1);
        break;
    case PadButton::Down:
        if (pad_focus_direction(1, down, 0, 1)) break;
        comforts.axes[1].pad_plus = down;
        axis_changed(1);
        break;
    case PadButton::Left:
        if (pad_focus_direction(2, down, -1, 0)) break;
        comforts.axes[0].pad_minus = down;
        axis_changed(0);
        break;
    case PadButton::Right:
        if (pad_focus_direction(3, down, 1, 0)) break;
        comforts.axes[0].pad_plus = down;
        axis_changed(0);
        break;
    case PadButton::Count: break;
    }
}

void pad_stick(int x, int y) {
    const uint64_t now = clock_ns();
    glide_update(now);
    stick_focus(x, y, now);
    const bool was_still = comforts.stick[0] == 0 && comforts.stick[1] == 0;
    comforts.stick = {std::abs(x) < STICK_DEAD_ZONE ? 0 : x, std::abs(y) < STICK_DEAD_ZONE ? 0 : y};
    if (was_still) {
        comforts.stick_since_ns = comforts.stick_last_ns = now;
        comforts.stick_carry = {};
    }
}

void pad_released() {
    for (Axis& a : comforts.axes) a.pad_minus = a.pad_plus = false;
    axis_changed(0);
    axis_changed(1);
    comforts.stick = {};
    comforts.pad_buttons = 0;
    comforts.pad_dir_focus = {};
    comforts.stick_nav_dx = comforts.stick_nav_dy = 0;
    focus_hold(0, 0, clock_ns());
    if (comforts.pad_b_cancel) {
        comforts.pad_b_cancel = false;
        if (comforts.cancel_held) cancel_press(false);
    }
    update_buttons();
}

void pointer_grid(int cell_pixels) { comforts.grid = cell_pixels > 0 ? cell_pixels : 0; }

void window_state(bool minimised, bool focused) {
    comforts.minimised = minimised;
    comforts.focused = focused;
    paused = settings.pause_when_unfocused && (minimised || !focused);
}

bool machine_paused() { return paused; }

void set_help_routine(void (*routine)()) { comforts.help_routine = routine; }

void help_poll() {
    if (!comforts.help_pending || comforts.in_help || !comforts.help_routine || in_interrupt())
        return;
    comforts.help_pending = false;
    comforts.in_help = true;
    // Keys and buttons held when the page opens do not count until they are let go.
    comforts.key_buttons = comforts.pad_buttons = comforts.focus_buttons = 0;
    comforts.press_pending = comforts.release_pending = comforts.cancel_held = false;
    comforts.right_cancel_held = false;
    comforts.pad_b_cancel = false;
    comforts.pad_dir_focus = {};
    comforts.nav_dx = comforts.nav_dy = comforts.stick_nav_dx = comforts.stick_nav_dy = 0;
    update_buttons();
    for (Axis& a : comforts.axes) {
        a.key_minus = a.key_plus = a.pad_minus = a.pad_plus = false;
        a.direction = 0;
    }
    comforts.stick = {};
    comforts.help_routine();
    comforts.in_help = false;
}

void help_wait_dismiss() {
    const uint32_t start = comforts.dismissals;
    MouseRegisters r{};
    for (;;) {
        if (comforts.dismissals != start) break;
        if (key_waiting()) {
            if (key_read() == 0) key_read(); // an extended key brings its scan code too
            break;
        }
        r = MouseRegisters{};
        r.ax = 0x0003;
        mouse_interrupt(r);
        if (r.bx != 0) break;
        delay_ms(1);
    }
    // The press that closed the page is over before the game looks again.
    for (;;) {
        r = MouseRegisters{};
        r.ax = 0x0003;
        mouse_interrupt(r);
        if (r.bx == 0) break;
        delay_ms(1);
    }
}

void comforts_reset() {
    void (*routine)() = comforts.help_routine;
    comforts = ComfortState{};
    comforts.help_routine = routine;
    paused = false;
}

} // namespace pc
