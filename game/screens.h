// The intro with the name entry, the gallery of solved puzzles, the new-game question and the
// block reveal.
#pragma once

#include <cstdint>

void run_intro();
void show_solved_gallery();
uint8_t confirm_new_game();
void block_reveal(int16_t page);
