// quadrello --pictures PATH: the player's own pictures played as ./play.sh --pictures plays
// them, for an installed game. A folder is made into a pack by quadrello-pack (its own
// package); a pack file is played as it is. Each has a player's folder of its own under
// packs/, the same one ./play.sh uses, so its highscores never mix with the game's.
#pragma once

#include <string>

// Sets QUADRELLO_DATA and QUADRELLO_HOME for the pack of path. False with the reason for the
// player in error.
bool prepare_pictures(const std::string& path, const std::string& own_exe, std::string& error);

// The desktop's pictures folder: XDG_PICTURES_DIR of ~/.config/user-dirs.dirs (or
// $XDG_CONFIG_HOME's), else ~/Pictures. Empty without HOME.
std::string desktop_pictures_folder();
