// Where the game's files are: the data folder (the generated pictures, font, archives and
// songs; read-only where the game is installed) and the player's folder (highscore tables and
// saved games, the only place the game writes).
#pragma once

#include <span>
#include <string>

namespace pc {

// The file layer reads a name the data folder holds from there and keeps every other name in
// the player's folder. An empty data folder means none (every name is the player's); an empty
// player folder means the working directory, a null one nowhere to write. Both unset is the
// working directory alone. Returns false when a folder cannot be opened (that one is then
// left out).
bool files_use_folders(const char* data_folder, const char* player_folder);

// The first of the candidate data folders that holds the marker file (the game names it):
// beside the program's bin/ folder as the build makes it (data/), as a prefix installs it
// (share/games/quadrello), the folder the build was configured to install to, then the
// working directory. exe is the program's own path. Empty when none holds it.
std::string find_data_folder(const std::string& exe, const std::string& installed_folder,
                             const char* marker_file);
// QUADRELLO_HOME, else $XDG_DATA_HOME/quadrello, else ~/.local/share/quadrello; empty when
// none of these is set.
std::string player_folder_path();
// Makes a folder and its parents (mode 0755). Returns false when it cannot be made.
bool make_folders(const std::string& path);
// The first of the names that folder lacks, or nullptr when it has them all.
const char* missing_data_file(const std::string& folder, std::span<const char* const> names);

} // namespace pc
