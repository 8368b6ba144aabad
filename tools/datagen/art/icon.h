// The game's icon (platform/icon) for the desktop's menus and the installed web page (192 and
// 512), at every size the icon theme asks for.
#pragma once

namespace datagen {

inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// DIR/NxN/apps/quadrello.png for each size (the icon theme's layout). False on a write error.
bool write_icons(const char* dir);

} // namespace datagen
