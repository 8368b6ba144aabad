// The intro with the name entry, the gallery of solved puzzles, the new-game question and the
// block reveal.
#pragma once

#include <array>
#include <cstdint>

// The screen is tiled by 160 blocks of 20 x 20 pixels, 16 a row and 10 rows.
inline constexpr int REVEAL_BLOCKS = 160;
inline constexpr int REVEAL_BLOCK_SIZE = 20;
inline constexpr int REVEAL_BLOCKS_PER_ROW = 16;

struct ScreensState {
    std::array<uint8_t, REVEAL_BLOCKS> block_shown{}; // while block_reveal runs
    uint8_t gallery_shown_any = 0;                    // while show_solved_gallery runs
};
extern ScreensState screens;

// Once after start-up: pictures, the rising band and caption, the animation, the player's
// name into player_name. Ends with the screen faded to black and cleared; when a returning
// player skipped it, with the name entry still shown (the menu's entrance fades it out).
void run_intro();
void show_solved_gallery();
// 1 when the player answers yes.
uint8_t confirm_new_game();
// Copies the page onto the screen in 20 x 20 blocks in random order, one a refresh.
void block_reveal(int16_t page);
