// Saved games: 216 bytes of progress.
#pragma once

#include <cstdint>

inline constexpr int SAVED_GAME_BYTES = 216;

// True when the file was written whole (a failed write keeps the old file as it was).
bool save_game(const char* file_name);
void load_game(const char* file_name);

// The progress as a saved game's bytes, and back: a short image fills the fields up to its
// end and leaves the rest as they are, as a short file does.
void progress_to_bytes(uint8_t out[SAVED_GAME_BYTES]);
void progress_from_bytes(const uint8_t* in, int size);
