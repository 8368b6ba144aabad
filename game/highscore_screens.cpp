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

constexpr const char* COLUMN_HEADER = "NAME................SCORE......ZUG..........ZEIT";

enum class Press : uint8_t { None, Right, Reset, Continue, Other };

void enter_screen(const char* picture) {
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_mcp(FRAME_PAGE, BACKGROUND_PAGE, picture, 1);
    apply_palette();
}

void compose_title(char* title, int32_t puzzle) {
    char digits[12];
    format_decimal(puzzle, digits);
    copy_string(title, 32, tr(" SCORES PUZZLE NR. "));
    int used = 0;
    while (title[used]) ++used;
    copy_string(title + used, 32 - used, digits);
}

void cycle_colours() {
    wait_retrace();
    rotate_palette(143, 191, graphics.current_palette);
    apply_palette();
}

// Pointer, the frame onto the screen, and what the press (if any) hit.
Press finish_frame() {
    mouse_poll();
    draw_pointer();
    copy_page(FRAME_PAGE, SCREEN_PAGE);
    mouse.mouse_button_state = mouse_buttons();
    if (!accept_click(mouse.mouse_button_state)) return Press::None;
    if (mouse.mouse_button_state == RIGHT_BUTTON) return Press::Right;
    const int16_t x = mouse.mouse_x, y = mouse.mouse_y;
    if (result_fields::RESET.contains(x, y)) return Press::Reset;
    if (result_fields::CONTINUE.contains(x, y)) return Press::Continue;
    return Press::Other;
}

const HighscoreEntry& row_entry(const HighscoreTable& table, int row) {
    return table[static_cast<std::size_t>(HIGHSCORE_SLOTS - 1 - row)];
}

// Kept on purpose: the result table shifts by -1, the highscore screens by +1 (docs/quirks.md).
// The rows of a puzzle table: a dark pass at y and the coloured pass at y + shift.
void draw_puzzle_rows(int shift, uint8_t score_colour, uint8_t moves_colour, uint8_t time_colour) {
    char name[HIGHSCORE_NAME_SIZE + 1];
    for (int r = 0; r < HIGHSCORE_SLOTS - 1; ++r) {
        const HighscoreEntry& e = row_entry(highscores.puzzle_highscores, r);
        name_to_text(e, name);
        const int32_t time = time_to_int(e.time);
        const auto y = static_cast<int16_t>(104 + 10 * r);
        const auto yc = static_cast<int16_t>(y + shift);
        draw_text(FRAME_PAGE, name, 20, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, e.score, 170, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, e.count, 224, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, time, 300, y, ui::BLACK, -1);
        draw_text(FRAME_PAGE, name, 20, yc, ui::WHITE, -1);
        draw_number(FRAME_PAGE, e.score, 170, yc, score_colour, -1);
        draw_number(FRAME_PAGE, e.count, 224, yc, moves_colour, -1);
        draw_number(FRAME_PAGE, time, 300, yc, time_colour, -1);
    }
}

void draw_total_rows() {
    char name[HIGHSCORE_NAME_SIZE + 1];
    for (int r = 0; r < HIGHSCORE_SLOTS - 1; ++r) {
        const HighscoreEntry& e = row_entry(highscores.total_highscores, r);
        name_to_text(e, name);
        const auto y = static_cast<int16_t>(104 + 10 * r);
        const auto yc = static_cast<int16_t>(y + 1);
        draw_text(FRAME_PAGE, name, 50, y, ui::BLACK, -1);
        draw_number(FRAME_PAGE, e.score, 200, y, ui::BLACK, -1);
        draw_text(FRAME_PAGE, "1-", 240, y, ui::BLACK, -1);
        draw_number_left(FRAME_PAGE, e.count, 254, y, ui::BLACK, -1);
        draw_text(FRAME_PAGE, name, 50, yc, ui::YELLOW, -1);
        draw_number(FRAME_PAGE, e.score, 200, yc, ui::WHITE, -1);
        draw_text(FRAME_PAGE, "1-", 240, yc, ui::WHITE, -1);
        draw_number_left(FRAME_PAGE, e.count, 254, yc, ui::YELLOW, -1);
    }
}

void puzzle_page() {
    char title[32];
    for (;;) {
        cycle_colours();
        compose_title(title, game.current_puzzle);
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        draw_text(FRAME_PAGE, title, 121, 189, ui::BLACK, -1);
        draw_text(FRAME_PAGE, title, 120, 188, ui::TITLE, -1);
        draw_text(FRAME_PAGE, tr(COLUMN_HEADER), 21, 91, ui::BLACK, -1);
        draw_text(FRAME_PAGE, tr(COLUMN_HEADER), 20, 90, ui::TITLE, -1);
        draw_puzzle_rows(1, 170, ui::YELLOW, ui::YELLOW);
        switch (finish_frame()) {
        case Press::Right:
        case Press::Continue: return;
        case Press::Reset:
            reset_puzzle_highscores();
            save_puzzle_highscores();
            break;
        default: break;
        }
    }
}

void total_page() {
    for (;;) {
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        cycle_colours();
        draw_text(FRAME_PAGE, tr("HIGHSCORES ALLER PUZZLE"), 111, 189, ui::BLACK, -1);
        draw_text(FRAME_PAGE, tr("HIGHSCORES ALLER PUZZLE"), 110, 188, ui::TITLE, -1);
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

void show_highscores() {
    const FocusScope focus(focus_order::order(focus_order::HIGHSCORES, 1));
    enter_screen("PUZK008.MCP");
    puzzle_page();
    total_page();
}

void show_result_highscores(uint8_t puzzle) {
    const FocusScope focus(focus_order::order(focus_order::RESULT, 0));
    enter_screen("PUZK007.MCP");
    char title[32];
    for (;;) {
        compose_title(title, puzzle);
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        draw_text(FRAME_PAGE, title, 20, 189, ui::BLACK, -1);
        draw_text(FRAME_PAGE, title, 20, 188, ui::YELLOW, -1);
        draw_text(FRAME_PAGE, tr(COLUMN_HEADER), 20, 93, ui::BLACK, -1);
        draw_puzzle_rows(-1, ui::AMBER, ui::MARK, ui::CYAN);
        const Press press = finish_frame();
        if (press == Press::Right || press == Press::Continue) return;
    }
}
