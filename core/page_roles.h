// The page codes by the role each page plays. 0 is the screen itself, 1 to 5 the off-screen
// pages. A screen composes each frame on FRAME_PAGE over a copy of BACKGROUND_PAGE and copies
// it to the screen; every picture is loaded through FRAME_PAGE, which is its staging page too.
#pragma once

#include <cstdint>

inline constexpr int16_t SCREEN_PAGE = 0;
inline constexpr int16_t SPRITE_PAGE = 1;     // the sprite sheet, from start-up on
inline constexpr int16_t MENU_PAGE = 2;       // the main menu's picture
inline constexpr int16_t PICTURE_PAGE = 3;    // the whole picture of the puzzle played
inline constexpr int16_t BACKGROUND_PAGE = 4; // the board, a result table, a dialog, a question
inline constexpr int16_t FRAME_PAGE = 5;
