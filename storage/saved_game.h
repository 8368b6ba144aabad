// Saved games: 216 bytes of progress.
#pragma once

inline constexpr int SAVED_GAME_BYTES = 216;

void save_game(const char* file_name);
void load_game(const char* file_name);
