/*
 * Feeds hand-made SDL events and a virtual game controller into the input layer, so tests can
 * watch its reactions. Events take two routes: some go straight to sdl_input_event, whose answer
 * returns to the caller, while queued ones wait until sdl_test_pump takes them out in order.
 * Controller changes are set on the virtual device by index and also arrive with the pump.
 * sdl_test_input_open comes before the other calls and sdl_test_input_close after them.
 */
#include "platform/sdl_testing/test_input.h"

#include <SDL.h>

#include "platform/sdl/input.h"

namespace pc {
namespace {

// SDL finds a joystick by instance id only once it has been opened. A null result therefore means
// the input layer has not opened the pad, which sdl_test_pad_opened reports and the button and
// stick setters pass over.
SDL_Joystick* pad_joystick(int index) {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
}

SDL_Event key_event(TestKey key, bool down, bool shift = false) {
    // Indexed by the number of the TestKey, so the rows must keep the enum's order: TestKey::Tab
    // is 6 and picks the seventh row.
    static constexpr struct {
        SDL_Keycode sym;
        SDL_Scancode scan;
    } KEYS[] = {{SDLK_RIGHT, SDL_SCANCODE_RIGHT},
                {SDLK_LCTRL, SDL_SCANCODE_LCTRL},
                {SDLK_LALT, SDL_SCANCODE_LALT},
                {SDLK_RETURN, SDL_SCANCODE_RETURN},
                {SDLK_SPACE, SDL_SCANCODE_SPACE},
                {SDLK_a, SDL_SCANCODE_A},
                {SDLK_TAB, SDL_SCANCODE_TAB},
                {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
                {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT},
                {SDLK_RCTRL, SDL_SCANCODE_RCTRL},
                {SDLK_c, SDL_SCANCODE_C}};
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = KEYS[static_cast<int>(key)].sym;
    e.key.keysym.scancode = KEYS[static_cast<int>(key)].scan;
    // Shift is given as a modifier of this key; no event for the Shift key itself is made.
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    return e;
}

SDL_Event window_event(TestWindow what) {
    // In the order of TestWindow, whose number is the index.
    static constexpr Uint8 EVENTS[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                                       SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED};
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = EVENTS[static_cast<int>(what)];
    return e;
}

void queue(SDL_Event e) { SDL_PushEvent(&e); }

} // namespace

bool sdl_test_input_open(const char** error) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        *error = SDL_GetError();
        return false;
    }
    sdl_input_open();
    return true;
}

void sdl_test_input_close() {
    // The input layer lets go of what it holds while SDL is still running.
    sdl_input_close();
    SDL_Quit();
}

bool sdl_test_key(TestKey key, bool down) { return sdl_input_event(key_event(key, down)); }

bool sdl_test_window(TestWindow what) { return sdl_input_event(window_event(what)); }

void sdl_test_queue_key(TestKey key, bool down, bool shift) { queue(key_event(key, down, shift)); }

void sdl_test_queue_window(TestWindow what) { queue(window_event(what)); }

void sdl_test_queue_motion(int x, int y, bool touch) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = touch ? SDL_TOUCH_MOUSEID : 0;
    e.motion.x = x;
    e.motion.y = y;
    queue(e);
}

void sdl_test_queue_button(TestButton button, bool down, int x, int y, bool touch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = touch ? SDL_TOUCH_MOUSEID : 0;
    e.button.button = button == TestButton::Left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    queue(e);
}

int sdl_test_pad_attach() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    return SDL_JoystickAttachVirtualEx(&desc);
}

void sdl_test_pad_button(int index, TestPadButton button, bool down) {
    // In the order of TestPadButton, whose number is the index.
    static constexpr SDL_GameControllerButton BUTTONS[] = {
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    if (SDL_Joystick* j = pad_joystick(index))
        SDL_JoystickSetVirtualButton(j, BUTTONS[static_cast<int>(button)], down ? 1 : 0);
}

void sdl_test_pad_left_stick(int index, int16_t x, int16_t y) {
    if (SDL_Joystick* j = pad_joystick(index)) {
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, y);
    }
}

bool sdl_test_pad_detach(int index) { return SDL_JoystickDetachVirtual(index) == 0; }

bool sdl_test_pad_opened(int index) { return pad_joystick(index) != nullptr; }

void sdl_test_pump() {
    // SDL turns the state set on a virtual pad into events when it updates its joysticks, so the
    // updates run before the queue is emptied.
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl_input_event(e);
}

} // namespace pc
