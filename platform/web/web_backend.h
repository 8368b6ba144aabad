// The browser backend (web_backend.cpp, with the page's half in shell.html).
#pragma once

namespace pc {

// Installs the backend, the chip and its stream; the game's directory is /game, which the page
// filled with the data files and the player's own files before the game started.
void web_backend_start();

} // namespace pc
