// The puzzle board: shuffle, composition on page 4, the cell under the pointer, the hand rules,
// the piece in the hand and the count of pieces in place.
#pragma once

#include <cstdint>

void shuffle_board();
void draw_board();
// The play loop keeps the pointer at most here before it asks for the cell, so that the cell
// under its hot spot is always one of the forty.
inline constexpr int16_t BOARD_POINTER_MAX_X = 308, BOARD_POINTER_MAX_Y = 189;
int16_t cell_at(int16_t x, int16_t y);
bool board_click(int16_t cell);
void draw_held_piece(int16_t x, int16_t y);
bool count_correct();
