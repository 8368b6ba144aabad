// The two overlays of the play loop: the finished picture and the in-game menu.
#pragma once

#include <cstdint>

inline constexpr int16_t GAME_MENU_RESUME = 0;
inline constexpr int16_t GAME_MENU_HINT = 1;
inline constexpr int16_t GAME_MENU_GIVE_UP = 999;

void show_hint();
int16_t game_menu();
