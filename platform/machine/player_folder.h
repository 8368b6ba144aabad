// The folder the game writes its highscores and saved games into (the current directory):
// one running game at a time, and no leftovers of writes that were cut off.
#pragma once

namespace pc {

// The hidden file whose lock marks the folder as taken; it stays when the game ends.
inline constexpr const char* FOLDER_LOCK_NAME = ".quadrello.lock";

// Takes the folder for the rest of the run. False when another running game holds it: two
// games in one folder would each write their own copy of a table and lose the other's result.
// The lock goes with the process, however it ends.
bool folder_lock();
// What a second game is told.
inline constexpr const char* FOLDER_TAKEN_TEXT =
    "QUADRELLO is already running in this folder. Close the other game first: two games in one "
    "folder would overwrite each other's highscores.";
// Tests: lets the folder go again.
void folder_unlock();

// Whether name is one of the temporary files that the game's writes use until they replace
// their file (".PUZHIGH.DAT.1234.tmp").
bool is_stale_temp_name(const char* name);
// Removes those that a write cut off by a crash or a kill left behind; only call it while
// holding the folder, so that no running game's write is among them. Returns how many.
int remove_stale_temp_files();

} // namespace pc
