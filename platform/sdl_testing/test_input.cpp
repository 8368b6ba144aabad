#include "platform/sdl_testing/test_input.h"

#include <SDL.h>

#include "platform/sdl/input.h"

namespace pc {
namespace {

SDL_Joystick* pad_joystick(int index) {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
}

constexpr SDL_Keycode SYMS[] = {SDLK_RIGHT, SDLK_LCTRL, SDLK_LALT, SDLK_RETURN,
                                SDLK_SPACE, SDLK_a,     SDLK_TAB,  SDLK_ESCAPE};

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
    sdl_input_close();
    SDL_Quit();
}

bool sdl_test_key(TestKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SYMS[static_cast<int>(key)];
    return sdl_input_event(e);
}

void sdl_test_queue_key(TestKey key, bool down, bool shift) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SYMS[static_cast<int>(key)];
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    SDL_PushEvent(&e);
}

bool sdl_test_window(TestWindow what) {
    static constexpr Uint8 EVENTS[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                                       SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED};
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = EVENTS[static_cast<int>(what)];
    return sdl_input_event(e);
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
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl_input_event(e);
}

} // namespace pc
