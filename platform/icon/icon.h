// The game's icon: the mark of the studio card (four tiles, the last one turned) on the title
// picture's night sky, drawn afresh at every size so that even the smallest stays crisp. The
// data generator writes it for the desktop's menus and the web page; the window shows it too.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// size x size pixels, 4 bytes each (red, green, blue, opacity), row by row.
std::vector<uint8_t> render_icon(int size);

} // namespace pc
