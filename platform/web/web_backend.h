// The browser backend (web_backend.cpp, with the page's half in shell.html).
#pragma once

namespace pc {

// Installs the backend, the chip and its stream. The game reads its data files from /data and
// keeps the player's files in /player; the page filled both before the game started.
void web_backend_start();

} // namespace pc
