// Where the pieces of the sprite sheet (PUZK000.MCP, on SPRITE_PAGE from start-up on) lie, and
// where the game shows them: the data generator draws each piece there, and the click fields of
// the boxes are their places on the sheet moved to where they are shown.
#pragma once

#include <cstdint>

#include "core/click_fields.h"

namespace sprite_sheet {

// The in-game menu's box, the song box beside it with the music on, the hint question.
inline constexpr ScreenRect GAME_MENU_BOX{0, 0, 147, 115};
inline constexpr ScreenPoint GAME_MENU_SHOWN{30, 30};
inline constexpr ScreenRect SONG_BOX{149, 0, 274, 115};
inline constexpr ScreenPoint SONG_BOX_SHOWN{178, 30};
inline constexpr ScreenRect HINT_BOX{10, 116, 228, 199};
inline constexpr ScreenPoint HINT_SHOWN{30, 32};
// The texture of the empty board cell, one piece in size.
inline constexpr int16_t EMPTY_CELL_X = 278, EMPTY_CELL_Y = 0;

} // namespace sprite_sheet

// The pointer's picture on the sheet.
inline constexpr int16_t POINTER_X = 0, POINTER_Y = 191, POINTER_SIZE = 9;
