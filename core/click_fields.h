// The click fields of every screen, in screen pixels: where the game tests the pointer and
// where the data generator draws the control under it. A field includes both corners.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive
    constexpr int w() const { return x1 - x0 + 1; }
    constexpr int h() const { return y1 - y0 + 1; }
    constexpr bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    constexpr ScreenRect moved(int dx, int dy) const {
        return {x0 + dx, y0 + dy, x1 + dx, y1 + dy};
    }
};

// A place on the screen where the game draws something: a text's top left, a mark, a picture.
struct ScreenPoint {
    int16_t x = 0, y = 0;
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
// A switch's word, drawn beside its box as part of the control (as tall as the drawn box),
// clicks like the box.
inline constexpr ScreenRect COUNTERS_WORD{109, 119, 159, 127};
inline constexpr ScreenRect MUSIC_WORD{109, 132, 159, 140};
inline constexpr ScreenRect SCORE_WORD{109, 146, 159, 154};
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
// The switches' rows, their words included, which click like their boxes; the song box's rows
// likewise.
inline constexpr std::array<bool, 7> IS_SWITCH = {false, true, true, true, false, true, false};
inline constexpr int SWITCH_WORD_X1 = 170;
inline constexpr int SONG_WORD_X1 = 296;
constexpr ScreenRect option_row(std::size_t r) {
    const ScreenRect box = OPTIONS[r];
    return IS_SWITCH[r] ? ScreenRect{box.x0, box.y0, SWITCH_WORD_X1, box.y1} : box;
}
constexpr ScreenRect song_row(std::size_t s) {
    const ScreenRect box = SONGS[s];
    return {box.x0, box.y0, SONG_WORD_X1, box.y1};
}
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
// The list's rows of 11 pixels, as the dialog counts them from y = 30.
inline constexpr std::array<ScreenRect, 6> ROWS = {{{18, 31, 194, 40},
                                                    {18, 42, 194, 51},
                                                    {18, 53, 194, 62},
                                                    {18, 64, 194, 73},
                                                    {18, 75, 194, 84},
                                                    {18, 86, 194, 94}}};
} // namespace file_fields

// The result tables and the highscore screens go on with any click; their buttons are drawn
// where a player looks for them.
namespace result_fields {
inline constexpr ScreenRect CONTINUE{268, 184, 301, 199};
inline constexpr ScreenRect RESET{18, 184, 81, 199}; // the highscore screens only
} // namespace result_fields

// Each screen's controls in reading order, row by row, for Tab, the d-pad and the stick; the
// cancel is the one Esc and B press (-1: the screen has none).
namespace focus_order {
struct Order {
    const ScreenRect* controls = nullptr;
    int count = 0;
    int cancel = -1;
};
template <std::size_t N>
constexpr Order order(const std::array<ScreenRect, N>& a, int cancel) {
    return {a.data(), static_cast<int>(N), cancel};
}
// The cancel of a screen without controls whose right button leads back (Esc presses it).
inline constexpr int RIGHT_BUTTON_IS_BACK = -2;
inline constexpr std::array<ScreenRect, 12> MENU = {
    menu_fields::PUZZLE_DOWN, menu_fields::PUZZLE_UP,  menu_fields::PLAY,  menu_fields::SAVE,
    menu_fields::COUNTERS,    menu_fields::LOAD,       menu_fields::MUSIC, menu_fields::GALLERY,
    menu_fields::SCORE,       menu_fields::HIGHSCORES, menu_fields::QUIT,  menu_fields::NEW_GAME};
inline constexpr std::array<ScreenRect, 2> QUESTION = {question_fields::YES, question_fields::NO};
inline constexpr std::array<ScreenRect, 2> HINT = {hint_fields::YES, hint_fields::NO};
inline constexpr std::array<ScreenRect, 7> GAME_MENU = game_menu_fields::OPTIONS;
// With the music on, the song box stands beside the options: row by row, option then song.
inline constexpr std::array<ScreenRect, 14> GAME_MENU_SONGS = {
    game_menu_fields::OPTIONS[0], game_menu_fields::SONGS[0],   game_menu_fields::OPTIONS[1],
    game_menu_fields::SONGS[1],   game_menu_fields::OPTIONS[2], game_menu_fields::SONGS[2],
    game_menu_fields::OPTIONS[3], game_menu_fields::SONGS[3],   game_menu_fields::OPTIONS[4],
    game_menu_fields::SONGS[4],   game_menu_fields::OPTIONS[5], game_menu_fields::SONGS[5],
    game_menu_fields::OPTIONS[6], game_menu_fields::SONGS[6]};
inline constexpr int GAME_MENU_CANCEL = 6;        // play on
inline constexpr int GAME_MENU_SONGS_CANCEL = 12; // play on, with the song box
inline constexpr std::array<ScreenRect, 15> FILE_DIALOG = {
    file_fields::ONE_UP,    file_fields::ROWS[0],  file_fields::PAGE_UP,   file_fields::ROWS[1],
    file_fields::TO_START,  file_fields::ROWS[2],  file_fields::ROWS[3],   file_fields::ROWS[4],
    file_fields::TO_END,    file_fields::ROWS[5],  file_fields::PAGE_DOWN, file_fields::ONE_DOWN,
    file_fields::LOAD_SAVE, file_fields::NEW_NAME, file_fields::CANCEL};
inline constexpr int FILE_DIALOG_CANCEL = 14;
inline constexpr std::array<ScreenRect, 1> RESULT = {result_fields::CONTINUE};
inline constexpr std::array<ScreenRect, 2> HIGHSCORES = {result_fields::RESET,
                                                         result_fields::CONTINUE};
} // namespace focus_order
