// What the game keeps of the last start in a player's folder, for the one who comes back: that
// the intro was seen there, and the name typed last. One small file beside the highscores,
// written only while a comfort that uses it is on, so a folder played with them off gains
// nothing.
#pragma once

#include <array>
#include <cstdint>

// 18 bytes: "QRP1", a flags byte (bit 0: the intro was seen), the name zero-padded.
inline constexpr const char* RETURNING_FILE_NAME = "PLAYER.DAT";
inline constexpr int RETURNING_NAME_BYTES = 13; // the intro's 12 characters and a zero
inline constexpr int RETURNING_FILE_BYTES = 4 + 1 + RETURNING_NAME_BYTES;

struct ReturningPlayerState {
    bool intro_seen = false;
    std::array<char, RETURNING_NAME_BYTES> last_name{}; // empty: none
};
extern ReturningPlayerState returning_player;

// Whether the name entry could have typed this name: 1 to 12 digits, upper-case letters, "_"
// and "`".
bool typable_name(const char* name);

// Reads the file; a missing, short or foreign file, or a name the line editor could not have
// typed, leaves the defaults (nothing seen, no name).
void returning_player_load();
// Writes the state (atomically, through the machine's files). False when it could not.
bool returning_player_save();
