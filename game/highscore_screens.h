// The screens that show the highscore tables.
#pragma once

#include <cstdint>

void show_highscores();
void show_result_highscores(uint8_t puzzle);
