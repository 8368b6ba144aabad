// What the file layer shares with the player's folder (player_folder.cpp); nothing outside
// platform/machine/ includes this header.
#pragma once

namespace pc::machine_detail {

// The player's folder as an open directory: AT_FDCWD for the working directory, -1 for none.
int player_folder_fd();

} // namespace pc::machine_detail
