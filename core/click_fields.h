// The click fields of every screen, in screen pixels: where the game tests the pointer and
// where the data generator draws the control under it. A field includes both corners.
#pragma once

#include <array>

struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive
    constexpr int w() const { return x1 - x0 + 1; }
    constexpr int h() const { return y1 - y0 + 1; }
    constexpr bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    constexpr ScreenRect moved(int dx, int dy) const {
        return {x0 + dx, y0 + dy, x1 + dx, y1 + dy};
    }
};

// The main menu: two tall arrows choose the puzzle; the switches stand on the left of the
// panel and the buttons on its right, row by row.
namespace menu_fields {
inline constexpr ScreenRect PUZZLE_DOWN{59, 84, 83, 171};
inline constexpr ScreenRect PUZZLE_UP{236, 84, 260, 171};
inline constexpr ScreenRect PLAY{96, 107, 108, 114};
inline constexpr ScreenRect COUNTERS{96, 121, 108, 126};
inline constexpr ScreenRect MUSIC{96, 133, 108, 140};
inline constexpr ScreenRect SCORE{96, 147, 108, 153};
inline constexpr ScreenRect QUIT{96, 159, 108, 167};
inline constexpr ScreenRect SAVE{163, 107, 174, 114};
inline constexpr ScreenRect LOAD{163, 121, 174, 126};
inline constexpr ScreenRect GALLERY{163, 133, 174, 140};
inline constexpr ScreenRect HIGHSCORES{163, 147, 174, 153};
inline constexpr ScreenRect NEW_GAME{163, 159, 174, 167};
} // namespace menu_fields

// The new-game question; only YES is tested, a click anywhere else is a no.
namespace question_fields {
inline constexpr ScreenRect YES{54, 175, 146, 189};
inline constexpr ScreenRect NO{174, 175, 266, 189};
} // namespace question_fields

// The in-game menu and its song box, from the sprite sheet: a row a line of the box.
namespace game_menu_fields {
inline constexpr std::array<ScreenRect, 7> OPTIONS = {{{51, 54, 61, 61},
                                                       {51, 67, 61, 74},
                                                       {51, 80, 61, 87},
                                                       {51, 93, 61, 100},
                                                       {51, 106, 61, 113},
                                                       {51, 119, 61, 125},
                                                       {51, 132, 61, 139}}};
inline constexpr std::array<ScreenRect, 7> SONGS = {{{187, 54, 197, 61},
                                                     {187, 67, 197, 74},
                                                     {187, 80, 197, 87},
                                                     {187, 93, 197, 100},
                                                     {187, 106, 197, 113},
                                                     {187, 119, 197, 125},
                                                     {187, 132, 197, 139}}};
} // namespace game_menu_fields

// The question before a hint is shown, from the sprite sheet.
namespace hint_fields {
inline constexpr ScreenRect YES{79, 99, 141, 110};
inline constexpr ScreenRect NO{145, 99, 207, 110};
} // namespace hint_fields

// The file dialog.
namespace file_fields {
inline constexpr ScreenRect LIST{18, 31, 194, 94};
inline constexpr ScreenRect ONE_UP{205, 20, 217, 28};
inline constexpr ScreenRect PAGE_UP{205, 30, 217, 38};
inline constexpr ScreenRect TO_START{205, 41, 217, 49};
inline constexpr ScreenRect TO_END{205, 75, 217, 83};
inline constexpr ScreenRect PAGE_DOWN{205, 86, 217, 94};
inline constexpr ScreenRect ONE_DOWN{205, 97, 217, 104};
inline constexpr ScreenRect LOAD_SAVE{7, 124, 59, 136};
inline constexpr ScreenRect NEW_NAME{63, 124, 115, 136};
inline constexpr ScreenRect FOURTH{120, 124, 172, 136}; // drawn greyed; it has no task
inline constexpr ScreenRect CANCEL{188, 124, 241, 136};
} // namespace file_fields

// The result tables and the highscore screens go on with any click; their buttons are drawn
// where a player looks for them.
namespace result_fields {
inline constexpr ScreenRect CONTINUE{268, 184, 301, 199};
inline constexpr ScreenRect RESET{18, 184, 81, 199}; // the highscore screens only
} // namespace result_fields
