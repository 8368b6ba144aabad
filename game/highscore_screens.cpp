/*
 * Shows the highscore tables as full-screen pages, each redrawn in a loop until a press leaves it.
 * enter_screen brings the picture into BACKGROUND_PAGE once; each pass copies it to FRAME_PAGE and
 * draws the title and rows over it, and finish_frame puts the result on the screen and tells what
 * was pressed. show_highscores runs the current puzzle's table and then that of all puzzles over
 * one picture, while show_result_highscores shows a puzzle table alone and offers no reset. The
 * rows are read from the shared highscores in each pass, so a reset is visible one frame later.
 */
#include "game/highscore_screens.h"

#include <cstddef>

#include "core/click_fields.h"
#include "core/font.h"
#include "core/frame.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/ui_colours.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "sound/music.h"
#include "storage/highscores.h"

namespace {

// Drawn as one string, so its dots alone set the distance between the headings; the rows are
// placed by the x constants below and do not follow it.
constexpr const char* COLUMN_HEADER = "NAME................SCORE......ZUG..........ZEIT";
// The German title is 19 characters long, so puzzle 255 takes 22 and a terminator, 23 of these 32
// bytes. A longer translation leaves less room for the digits.
constexpr int TITLE_SIZE = 32;
// The table's rows, best first, from the top one down.
constexpr int16_t ROWS_TOP = 104, ROW_HEIGHT = 10;
// A puzzle table: the name from its left edge, the numbers up to their right edges.
constexpr int16_t PUZZLE_NAME_X = 20, PUZZLE_SCORE_RIGHT = 170, PUZZLE_MOVES_RIGHT = 224,
                  PUZZLE_TIME_RIGHT = 300;
// The table of all puzzles: the name, the score, and "1-" before the last puzzle reached.
constexpr int16_t TOTAL_NAME_X = 50, TOTAL_SCORE_RIGHT = 200, TOTAL_RANGE_X = 240,
                  TOTAL_LAST_X = 254;
// The highscore screens' titles and the column header, each with its shadow.
constexpr ScreenPoint PUZZLE_TITLE{120, 188}, TOTAL_TITLE{110, 188}, HIGHSCORE_HEADER{20, 90};
// The result table's title has its shadow a line below it; its header is drawn dark only.
constexpr ScreenPoint RESULT_TITLE{20, 188}, RESULT_HEADER{20, 93};

// None is a frame without an accepted press, Other a press that hit neither field; the page loops
// treat both alike and draw the next frame.
enum class Press : uint8_t { None, Right, Reset, Continue, Other };

// The old picture is faded out and the screen blackened before the new palette is applied,
// otherwise the old pixels would show for a moment in the new colours.
void enter_screen(const char* picture) {
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_mcp(FRAME_PAGE, BACKGROUND_PAGE, picture, 1);
    apply_palette();
}

// title must have room for TITLE_SIZE bytes, since both copies are bounded by that constant and
// not by the caller's array.
void compose_title(char* title, int32_t puzzle) {
    char digits[DECIMAL_TEXT_SIZE];
    format_decimal(puzzle, digits);
    copy_string(title, TITLE_SIZE, tr(" SCORES PUZZLE NR. "));
    // The prefix is measured after translation, so the number follows it directly in any language.
    // In German, used becomes 19 and puzzle 12 gives " SCORES PUZZLE NR. 12".
    int used = 0;
    while (title[used]) ++used;
    copy_string(title + used, TITLE_SIZE - used, digits);
}

// Called once per pass, so the colours move at the pace of the frame loop. The rotated palette
// stays in graphics.current_palette, and the next call goes on from there, also across the change
// from the puzzle page to the total page.
void cycle_colours() {
    wait_retrace();
    rotate_palette(cycles::HIGHSCORE_FIRST, cycles::HIGHSCORE_LAST, graphics.current_palette);
    apply_palette();
}

// Pointer, the frame onto the screen, and what the press (if any) hit.
Press finish_frame() {
    // The mouse is polled before the pointer is drawn, so the pointer stands at its newest place,
    // and the pointer goes into the frame before the copy, so the screen never shows a frame
    // without it.
    mouse_poll();
    draw_pointer();
    copy_page(FRAME_PAGE, SCREEN_PAGE);
    mouse.mouse_button_state = mouse_buttons();
    if (!accept_click(mouse.mouse_button_state)) return Press::None;
    // Tested before the fields: the right button leaves the page wherever the pointer is, even
    // over RESET.
    if (mouse.mouse_button_state == RIGHT_BUTTON) return Press::Right;
    const int16_t x = mouse.mouse_x, y = mouse.mouse_y;
    if (result_fields::RESET.contains(x, y)) return Press::Reset;
    if (result_fields::CONTINUE.contains(x, y)) return Press::Continue;
    return Press::Other;
}

// The tables are stored worst first, so row 0 reads the last slot. The drawing loops stop at row
// HIGHSCORE_SLOTS - 2, which reads slot 1; slot 0 is never shown.
const HighscoreEntry& row_entry(const HighscoreTable& table, int row) {
    return table[static_cast<std::size_t>(HIGHSCORE_SLOTS - 1 - row)];
}

// Kept on purpose: the result table shifts by -1, the highscore screens by +1 (docs/quirks.md).
// The rows of a puzzle table: a dark pass at y and the coloured pass at y + shift.
void draw_puzzle_rows(int shift, uint8_t score_colour, uint8_t moves_colour, uint8_t time_colour) {
    // One byte more than the name's size leaves room for the terminator.
    char name[HIGHSCORE_NAME_SIZE + 1];
    for (int r = 0; r < HIGHSCORE_SLOTS - 1; ++r) {
        const HighscoreEntry& e = row_entry(highscores.puzzle_highscores, r);
        name_to_text(e, name);
        const int32_t time = time_to_int(e.time);
        const auto y = static_cast<int16_t>(ROWS_TOP + ROW_HEIGHT * r);
        // Row 2 has its dark pass at 104 + 10 * 2 = 124 and its coloured pass at 125 for a shift
        // of 1, or 123 for -1. The dark pass must be drawn first, or it would cover the coloured
        // text.
        const auto yc = static_cast<int16_t>(y + shift);
        draw_text(FRAME_PAGE, name, PUZZLE_NAME_X, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, e.score, PUZZLE_SCORE_RIGHT, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, e.count, PUZZLE_MOVES_RIGHT, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, time, PUZZLE_TIME_RIGHT, y, ui::BLACK, -1);
        draw_text(FRAME_PAGE, name, PUZZLE_NAME_X, yc, ui::WHITE, -1);
        draw_number(FRAME_PAGE, e.score, PUZZLE_SCORE_RIGHT, yc, score_colour, -1);
        draw_number(FRAME_PAGE, e.count, PUZZLE_MOVES_RIGHT, yc, moves_colour, -1);
        draw_number(FRAME_PAGE, time, PUZZLE_TIME_RIGHT, yc, time_colour, -1);
    }
}

// Here an entry's count is the last puzzle reached. It is drawn from its left edge right behind
// "1-", so a count of 37 reads "1-37" and the gap stays the same for any number of digits.
void draw_total_rows() {
    char name[HIGHSCORE_NAME_SIZE + 1];
    for (int r = 0; r < HIGHSCORE_SLOTS - 1; ++r) {
        const HighscoreEntry& e = row_entry(highscores.total_highscores, r);
        name_to_text(e, name);
        const auto y = static_cast<int16_t>(ROWS_TOP + ROW_HEIGHT * r);
        const auto yc = static_cast<int16_t>(y + 1);
        draw_text(FRAME_PAGE, name, TOTAL_NAME_X, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, e.score, TOTAL_SCORE_RIGHT, y, ui::BLACK, -1);
        draw_text(FRAME_PAGE, "1-", TOTAL_RANGE_X, y, ui::BLACK, -1);
        draw_number_left(FRAME_PAGE, e.count, TOTAL_LAST_X, y, ui::BLACK, -1);
        draw_text(FRAME_PAGE, name, TOTAL_NAME_X, yc, ui::YELLOW, -1);
        draw_number(FRAME_PAGE, e.score, TOTAL_SCORE_RIGHT, yc, ui::WHITE, -1);
        draw_text(FRAME_PAGE, "1-", TOTAL_RANGE_X, yc, ui::WHITE, -1);
        draw_number_left(FRAME_PAGE, e.count, TOTAL_LAST_X, yc, ui::YELLOW, -1);
    }
}

// Shows the rows already in highscores.puzzle_highscores; only the title is made from
// game.current_puzzle.
void puzzle_page() {
    char title[TITLE_SIZE];
    for (;;) {
        cycle_colours();
        compose_title(title, game.current_puzzle);
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        draw_shadow_text(FRAME_PAGE, title, PUZZLE_TITLE.x, PUZZLE_TITLE.y, ui::TITLE);
        draw_shadow_text(FRAME_PAGE, tr(COLUMN_HEADER), HIGHSCORE_HEADER.x, HIGHSCORE_HEADER.y,
                         ui::TITLE);
        draw_puzzle_rows(1, cycles::HIGHSCORE_SCORE, ui::YELLOW, ui::YELLOW);
        switch (finish_frame()) {
        case Press::Right:
        case Press::Continue: return;
        case Press::Reset:
            // The table is cleared before it is saved; the other way round, the old scores would
            // be written out again. The break leaves only the switch, so the page stays up and
            // shows the cleared table.
            reset_puzzle_highscores();
            save_puzzle_highscores();
            break;
        default: break;
        }
    }
}

// Relies on the picture and palette that show_highscores set up before the puzzle page, and so
// starts without a fade.
void total_page() {
    for (;;) {
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        cycle_colours();
        draw_shadow_text(FRAME_PAGE, tr("HIGHSCORES ALLER PUZZLE"), TOTAL_TITLE.x, TOTAL_TITLE.y,
                         ui::TITLE);
        draw_total_rows();
        switch (finish_frame()) {
        case Press::Right:
        case Press::Continue: return;
        case Press::Reset:
            reset_total_highscores();
            save_total_highscores();
            break;
        default: break;
        }
    }
}

} // namespace

// The puzzle table must already be the one of game.current_puzzle, as nothing is loaded here; the
// menu refreshes it on entry, after a load and whenever an arrow is clicked.
void show_highscores() {
    const FocusScope focus(focus_order::order(focus_order::HIGHSCORES, 1));
    enter_screen("PUZK008.MCP");
    puzzle_page();
    total_page();
}

// puzzle goes only into the title. The rows come from highscores.puzzle_highscores, which the
// caller must have filled for the same puzzle.
void show_result_highscores(uint8_t puzzle) {
    const FocusScope focus(focus_order::order(focus_order::RESULT, 0));
    enter_screen("PUZK007.MCP");
    char title[TITLE_SIZE];
    for (;;) {
        compose_title(title, puzzle);
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        draw_text(FRAME_PAGE, title, RESULT_TITLE.x, static_cast<int16_t>(RESULT_TITLE.y + 1),
                  ui::BLACK, -1);
        draw_text(FRAME_PAGE, title, RESULT_TITLE.x, RESULT_TITLE.y, ui::YELLOW, -1);
        draw_text(FRAME_PAGE, tr(COLUMN_HEADER), RESULT_HEADER.x, RESULT_HEADER.y, ui::BLACK, -1);
        draw_puzzle_rows(-1, ui::AMBER, ui::MARK, ui::CYAN);
        const Press press = finish_frame();
        // A press on RESET is ignored here like one beside the fields, so the scores just reached
        // cannot be cleared from this screen.
        if (press == Press::Right || press == Press::Continue) return;
    }
}
