// Drives the window's input path (sdl_input.cpp) without a window or a device, for tests:
// SDL's event subsystem with a virtual game controller, and key and window events handed to
// the comforts as the backend hands them. Keeps SDL's types out of the tests.
#pragma once

#include <cstdint>

namespace pc {

enum class TestKey : uint8_t {
    Right,
    LeftCtrl,
    LeftAlt,
    Enter,
    Space,
    LetterA,
    Tab,
    Escape,
    LeftShift,
    RightCtrl,
    LetterC
};
enum class TestButton : uint8_t { Left, Right };
enum class TestWindow : uint8_t { FocusLost, FocusGained, Minimised, Restored };
enum class TestPadButton : uint8_t { A, Start, DpadLeft, B, DpadDown };

// SDL with the dummy video driver and the comforts' controller part; false with SDL's reason.
bool sdl_test_input_open(const char** error);
void sdl_test_input_close();
// Whether the comforts took the event (true) or left it to the backend.
bool sdl_test_key(TestKey key, bool down);
bool sdl_test_window(TestWindow what);
// A virtual pad: plugged in (its device index, or -1), buttons, the left stick, unplugged.
int sdl_test_pad_attach();
void sdl_test_pad_button(int index, TestPadButton button, bool down);
void sdl_test_pad_left_stick(int index, int16_t x, int16_t y);
bool sdl_test_pad_detach(int index);
// Whether the comforts opened the pad at this index.
bool sdl_test_pad_opened(int index);
// Events onto SDL's own queue, as the window system delivers them; sdl_test_pump hands them on.
// A key with Shift held or not. A touch comes as SDL's touch-as-mouse does: the mouse events of
// the touch device. Positions are window pixels, which are screen pixels without a window.
void sdl_test_queue_key(TestKey key, bool down, bool shift = false);
void sdl_test_queue_window(TestWindow what);
void sdl_test_queue_motion(int x, int y, bool touch = false);
void sdl_test_queue_button(TestButton button, bool down, int x, int y, bool touch = false);
// SDL's queue into the comforts and the mouse, as the backend's pump does.
void sdl_test_pump();

} // namespace pc
