// The game's icon for the desktop's menus and the installed web page (192 and 512): the mark of
// the studio card (four tiles, the last one turned) on the title picture's night sky, drawn
// afresh at every size so that even the smallest stays crisp.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// size x size pixels, 4 bytes each (red, green, blue, opacity), row by row.
std::vector<uint8_t> render_icon(int size);
// DIR/NxN/apps/quadrello.png for each size (the icon theme's layout). False on a write error.
bool write_icons(const char* dir);

} // namespace datagen
