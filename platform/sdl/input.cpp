#include "platform/sdl/input.h"

#include <array>
#include <bitset>

#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"

namespace pc {
namespace {

constexpr int MAX_PADS = 4;

void pointer_in_screen_pixels(int x, int y) { mouse_set_position(2 * x, y); }

struct SdlInputState {
    std::array<SDL_GameController*, MAX_PADS> pads{};
    bool minimised = false;
    bool focused = true; // until the window system says otherwise: no focus events, no pause
    // The keys held now, by scan code: a comfort key pressed while another is held is no click.
    std::bitset<SDL_NUM_SCANCODES> held_keys;
    // The mouse's buttons as the events say: SDL's own state is already past a quick click when
    // its press is read from the queue.
    uint16_t button_word = 0;
    // Ctrl (the left button) and Alt (the right) are modifiers too: each is a click only when it
    // is let go with nothing else between its press and its release. None while no such key
    // waits for its release.
    HostKey alone = HostKey::Count;
    // Keys SDL presses for us as the focus comes back: they were held down in another window.
    std::bitset<SDL_NUM_SCANCODES> held_over;
    // Buttons pressed to bring the paused window back: neither their press nor their release
    // is the game's.
    uint16_t waking_buttons = 0;
    void (*pointer)(int, int) = pointer_in_screen_pixels;
};

SdlInputState input;

// Something else happened while a comfort key was down: it was part of a chord.
void not_alone() { input.alone = HostKey::Count; }

// The next events of one type on SDL's queue, behind the event being handled, left there.
constexpr int LOOK_AHEAD = 16;
int peek_waiting(Uint32 type, SDL_Event (&waiting)[LOOK_AHEAD]) {
    const int n = SDL_PeepEvents(waiting, LOOK_AHEAD, SDL_PEEKEVENT, type, type);
    return n > 0 ? n : 0;
}

// Whether SDL's queue holds a window event of this kind.
bool window_event_waiting(Uint8 which) {
    SDL_Event waiting[LOOK_AHEAD];
    const int n = peek_waiting(SDL_WINDOWEVENT, waiting);
    for (int i = 0; i < n; ++i)
        if (waiting[i].window.event == which) return true;
    return false;
}

// As the focus comes, SDL says so and then presses the keys held at that moment: those presses
// wait on the queue behind the focus event.
void note_keys_held_over() {
    input.held_over.reset();
    SDL_Event waiting[LOOK_AHEAD];
    const int n = peek_waiting(SDL_KEYDOWN, waiting);
    for (int i = 0; i < n; ++i) {
        const SDL_Scancode scan = waiting[i].key.keysym.scancode;
        if (scan > SDL_SCANCODE_UNKNOWN && scan < SDL_NUM_SCANCODES)
            input.held_over.set(static_cast<size_t>(scan));
    }
}

bool comfort_button_of(SDL_Keycode sym, HostKey& key) {
    switch (sym) {
    case SDLK_LCTRL:
    case SDLK_RCTRL: key = HostKey::LeftButton; return true;
    case SDLK_LALT:
    case SDLK_RALT: key = HostKey::RightButton; return true;
    default: return false;
    }
}

void comfort_button_key(HostKey key, bool down, bool others_held, bool held_over) {
    if (down) {
        input.alone = others_held || held_over || input.button_word != 0 ? HostKey::Count : key;
        return;
    }
    if (input.alone != key) return;
    input.alone = HostKey::Count;
    // SDL lets go of every key held as the focus goes, before it says the focus went: that
    // release was no player's.
    if (window_event_waiting(SDL_WINDOWEVENT_FOCUS_LOST)) return;
    host_key(key, true);
    host_key(key, false);
}

bool host_key_of(SDL_Keycode sym, HostKey& key) {
    switch (sym) {
    case SDLK_UP: key = HostKey::Up; return true;
    case SDLK_DOWN: key = HostKey::Down; return true;
    case SDLK_LEFT: key = HostKey::Left; return true;
    case SDLK_RIGHT: key = HostKey::Right; return true;
    case SDLK_F1: key = HostKey::Help; return true;
    default: return false;
    }
}

bool focus_key_of(const SDL_Keysym& k, FocusKey& key) {
    switch (k.sym) {
    case SDLK_TAB: key = (k.mod & KMOD_SHIFT) ? FocusKey::Previous : FocusKey::Next; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = FocusKey::Press; return true;
    case SDLK_ESCAPE: key = FocusKey::Cancel; return true;
    default: return false;
    }
}

// Keeps the keys held now; true when another key than this one is held.
bool others_held(const SDL_Keysym& k, bool down) {
    const SDL_Scancode scan = k.scancode;
    const bool known = scan > SDL_SCANCODE_UNKNOWN && scan < SDL_NUM_SCANCODES;
    if (known) input.held_keys.reset(static_cast<size_t>(scan));
    const bool others = input.held_keys.any();
    if (known && down) input.held_keys.set(static_cast<size_t>(scan));
    return others;
}

bool key_event(const SDL_KeyboardEvent& k, bool down) {
    const SDL_Keycode sym = k.keysym.sym;
    const bool others = !k.repeat && others_held(k.keysym, down);
    const SDL_Scancode scan = k.keysym.scancode;
    bool held_over = false;
    if (scan > SDL_SCANCODE_UNKNOWN && scan < SDL_NUM_SCANCODES) {
        held_over = input.held_over.test(static_cast<size_t>(scan));
        input.held_over.reset(static_cast<size_t>(scan));
    }
    HostKey key{};
    if (comfort_button_of(sym, key)) {
        if (!k.repeat) comfort_button_key(key, down, others, held_over);
        return true;
    }
    // Any other key, pressed or let go, makes a button key held now a modifier.
    if (!k.repeat) not_alone();
    if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) {
        host_fine(down || (SDL_GetModState() & KMOD_SHIFT) != 0);
        return false; // Shift also goes on to the text input as it always did
    }
    // Among a screen's controls: Tab, Shift+Tab, Enter and Esc; elsewhere they are typed keys.
    if (!(k.keysym.mod & KMOD_ALT)) {
        FocusKey focus{};
        if (focus_key_of(k.keysym, focus)) {
            // A held Tab walks on; a held Enter or Esc is one press.
            if (k.repeat && focus != FocusKey::Next && focus != FocusKey::Previous)
                return focus_active();
            return focus_key(focus, down);
        }
    }
    if (!host_key_of(sym, key)) return false;
    if (!k.repeat) host_key(key, down);
    return true;
}

bool pad_button_of(Uint8 button, PadButton& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::Right; return true;
    default: return false;
    }
}

void pad_added(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    for (SDL_GameController*& slot : input.pads) {
        if (slot) continue;
        slot = SDL_GameControllerOpen(device_index);
        return;
    }
}

void pad_removed(SDL_JoystickID id) {
    for (SDL_GameController*& slot : input.pads) {
        if (!slot || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) != id) continue;
        SDL_GameControllerClose(slot);
        slot = nullptr;
        pad_released();
    }
}

void stick_moved(SDL_JoystickID id) {
    for (SDL_GameController* pad : input.pads) {
        if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) continue;
        pad_stick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                  SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    }
}

// The position goes with the press: it is set first, so the driver keeps it for that press.
void mouse_button(const SDL_MouseButtonEvent& b) {
    input.pointer(b.x, b.y);
    uint16_t bit = 0;
    if (b.button == SDL_BUTTON_LEFT) bit = 1;
    else if (b.button == SDL_BUTTON_RIGHT) bit = 2;
    else if (b.button == SDL_BUTTON_MIDDLE) bit = 4;
    if (!bit) return;
    not_alone();
    const bool down = b.type == SDL_MOUSEBUTTONDOWN;
    // A press in a window that thinks it lost the focus means the player is back: without a
    // window manager a click gives no focus, and a paused game that answered no click would
    // stay paused until the focus went elsewhere and came back.
    if (down && !input.focused && !input.minimised) {
        const bool was_paused = machine_paused();
        input.focused = true;
        window_state(input.minimised, input.focused);
        if (was_paused) {
            input.waking_buttons = static_cast<uint16_t>(input.waking_buttons | bit);
            return;
        }
    }
    if (input.waking_buttons & bit) {
        if (!down) input.waking_buttons = static_cast<uint16_t>(input.waking_buttons & ~bit);
        return;
    }
    input.button_word =
        static_cast<uint16_t>(down ? (input.button_word | bit) : (input.button_word & ~bit));
    mouse_set_buttons(input.button_word);
}

void window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: input.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: input.minimised = false; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        input.focused = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // Keys let go in another window never come back as releases here.
        input.held_keys.reset();
        not_alone();
        if (input.focused) note_keys_held_over();
        break;
    default: return;
    }
    window_state(input.minimised, input.focused);
}

} // namespace

void sdl_input_open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return; // no pads, keys still work
    SDL_GameControllerEventState(SDL_ENABLE);
}

void sdl_input_close() {
    for (SDL_GameController*& slot : input.pads) {
        if (slot) SDL_GameControllerClose(slot);
        slot = nullptr;
    }
    // Nothing held and no chord waiting for the next window (tests open one after another).
    void (*pointer)(int, int) = input.pointer;
    input = SdlInputState{};
    input.pointer = pointer;
}

void sdl_input_pointer_map(void (*pointer)(int x, int y)) {
    input.pointer = pointer ? pointer : pointer_in_screen_pixels;
}

bool sdl_input_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN: return key_event(e.key, true);
    case SDL_KEYUP: return key_event(e.key, false);
    case SDL_MOUSEMOTION: input.pointer(e.motion.x, e.motion.y); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouse_button(e.button); return true;
    case SDL_CONTROLLERDEVICEADDED: pad_added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: pad_removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        not_alone();
        PadButton b{};
        if (pad_button_of(e.cbutton.button, b)) pad_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: stick_moved(e.caxis.which); return true;
    case SDL_WINDOWEVENT: window_event(e.window); return false; // the backend redraws too
    default: return false;
    }
}

} // namespace pc
