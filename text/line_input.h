// The one-line keyboard editor.
#pragma once

#include <cstdint>

void input_line(int16_t right_x, uint8_t y, uint8_t max_length);
