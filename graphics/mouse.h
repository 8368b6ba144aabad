// The mouse through the driver (INT 33h functions 0, 2 and 3), polled, with the driver's own
// cursor kept hidden: the screens draw their own pointer.
#pragma once

#include <cstdint>

struct MouseState {
    int16_t mouse_x = 0; // screen column: the driver's position divided by 2
    int16_t mouse_y = 0;
    uint16_t mouse_button_state = 0; // bit 0 left, bit 1 right, bit 2 middle
    uint8_t cursor_shown = 0;
    uint8_t click_latch = 0; // 1 while the press now held has been acted on
};
extern MouseState mouse;

// The driver's button word; a press of the right button alone is the word RIGHT_BUTTON.
inline constexpr uint16_t LEFT_BUTTON = 1, RIGHT_BUTTON = 2, MIDDLE_BUTTON = 4;

void mouse_init();
void mouse_hide();
void mouse_poll();
uint16_t mouse_buttons();
