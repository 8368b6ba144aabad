// The puzzle board: shuffle, composition on page 4, the cell under the pointer, the hand rules,
// the piece in the hand and the count of pieces in place.
#pragma once

#include <cstdint>

void shuffle_board();
void draw_board();
// A board click acts this far right of and below the pointer's position: the middle of the
// 9 x 9 pointer.
inline constexpr int16_t BOARD_HOT_SPOT = 4;
// The play loop keeps the pointer at most here before it asks for the cell, so that the cell
// under its hot spot is always one of the forty.
inline constexpr int16_t BOARD_POINTER_MAX_X = 308, BOARD_POINTER_MAX_Y = 189;
int16_t cell_at(int16_t x, int16_t y);
// The pointer on the board: its tip on the spot a click acts on, over a piece in the hand too.
void draw_board_pointer(int16_t x, int16_t y);
bool board_click(int16_t cell);
void draw_held_piece(int16_t x, int16_t y);
bool count_correct();
