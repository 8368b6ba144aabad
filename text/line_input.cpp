// Placeholder until the line editor lands.
#include "text/line_input.h"

#include "game/state.h"

void input_line(int16_t, uint8_t, uint8_t) { game.text_buffer[0] = 0; }
