// Each player's progress, kept under the name typed at the start: the next start with that name
// goes on where the last one ended, two players of one folder keep their own, and none of it is
// ever a saved game of the file dialog (so SPEICHERN never writes into it, and forgetting LADEN
// loses nothing).
//
// PROGRESS.DAT: "QPRG", a little-endian u16 version (1) and u16 count, then count records of a
// 21-byte zero-terminated name and the 216 bytes of a saved game, the most recently stored first.
#pragma once

#include <array>
#include <cstdint>

#include "core/state.h"
#include "storage/saved_game.h"

inline constexpr const char* PROGRESS_FILE = "PROGRESS.DAT";
// Past this many names the one stored longest ago makes room.
inline constexpr int PROGRESS_PLAYERS = 64;
inline constexpr int PROGRESS_HEADER_BYTES = 8;
inline constexpr int PROGRESS_RECORD_BYTES = PLAYER_NAME_SIZE + SAVED_GAME_BYTES;

using PlayerName = std::array<char, PLAYER_NAME_SIZE>;

enum class ProgressResult : uint8_t {
    Written,
    // The name's stored progress is further than the game's (an older saved game loaded, or a
    // new game begun): it stays, so that no progress is ever lost by a later session.
    KeptFurther,
    // The file could not be read (it is left alone, as are its other players) or not written
    // (the old one stays); progress_error says why.
    Failed,
};

// Whether two names are one player's: the same bytes, letters A to Z in either case.
bool same_player(const char* a, const char* b);

// Loads the progress stored under name into the game (the fields a saved game holds); false,
// with the game untouched, when there is none.
bool progress_resume(const char* name);
// Stores the game's progress under name, unless what is stored there is further along.
ProgressResult progress_store(const char* name);
// The names with progress, the most recently stored first; returns how many (at most max).
int progress_names(PlayerName* names, int max);
// Why the last progress_store failed, for a message ("No space left on device").
const char* progress_error();
