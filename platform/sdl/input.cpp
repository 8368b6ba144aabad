#include "platform/sdl/input.h"

#include <array>

#include "platform/comforts/comforts.h"

namespace pc {
namespace {

constexpr int MAX_PADS = 4;

struct SdlInputState {
    std::array<SDL_GameController*, MAX_PADS> pads{};
    bool minimised = false;
    bool focused = true; // until the window system says otherwise: no focus events, no pause
    // Alt is the right button on its own; held with another key (Alt+Enter) it stays a modifier,
    // so its press is given when it is let go without one.
    bool alt_alone = false;
};

SdlInputState input;

bool host_key_of(SDL_Keycode sym, HostKey& key) {
    switch (sym) {
    case SDLK_UP: key = HostKey::Up; return true;
    case SDLK_DOWN: key = HostKey::Down; return true;
    case SDLK_LEFT: key = HostKey::Left; return true;
    case SDLK_RIGHT: key = HostKey::Right; return true;
    case SDLK_LCTRL:
    case SDLK_RCTRL: key = HostKey::LeftButton; return true;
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

bool key_event(const SDL_KeyboardEvent& k, bool down) {
    const SDL_Keycode sym = k.keysym.sym;
    if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) {
        host_fine(down || (SDL_GetModState() & KMOD_SHIFT) != 0);
        return false; // Shift also goes on to the text input as it always did
    }
    if (sym == SDLK_LALT || sym == SDLK_RALT) {
        if (down && !k.repeat) input.alt_alone = true;
        if (!down && input.alt_alone) {
            input.alt_alone = false;
            host_key(HostKey::RightButton, true);
            host_key(HostKey::RightButton, false);
        }
        return true;
    }
    if (down) input.alt_alone = false;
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
    HostKey key{};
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

void window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: input.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: input.minimised = false; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: input.focused = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: input.focused = true; break;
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
}

bool sdl_input_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN: return key_event(e.key, true);
    case SDL_KEYUP: return key_event(e.key, false);
    case SDL_CONTROLLERDEVICEADDED: pad_added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: pad_removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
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
