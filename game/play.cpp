#include "game/play.h"

#include <cstddef>

#include "core/font.h"
#include "core/frame.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/ui_colours.h"
#include "game/autosave.h"
#include "game/board.h"
#include "game/highscore_screens.h"
#include "game/hint_menu.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "sound/music.h"
#include "storage/archive.h"
#include "storage/highscores.h"

namespace {

// The counters along the top of the board, left to right.
constexpr int16_t STATUS_Y = 8;
constexpr int16_t MOVES_X = 8, HINTS_X = 58, PUZZLE_X = 123, CORRECT_X = 183, TIME_X = 263;
constexpr int16_t CORRECT_ALONE_X = 8; // the one counter shown with the counters off
// Below this the score shows, in the warning colour, even with the score switched off.
constexpr int32_t LOW_SCORE = 2000;
// The two lines of the completion screen, and the total on the exhausted screen.
constexpr ScreenPoint SCORE_LINE{19, 29}, TOTAL_LINE{39, 39};
constexpr ScreenPoint EXHAUSTED_TOTAL{19, 189};
constexpr int HOLD_SECONDS = 5;

bool scored_play() { return game.current_puzzle == game.highest_puzzle; }

void empty_keyboard() {
    while (pc::key_waiting()) pc::key_read();
}

bool real_puzzle(int16_t n) { return n >= 1 && n <= LAST_PUZZLE; }

// A saved game may bring any puzzle numbers. A number that names no puzzle is brought into
// range before the puzzle starts (highest into 1..40, then current into 1..highest), so the
// puzzle played, its score, picture, table and flag all belong to a real puzzle. A pair of
// real puzzles is played as it stands, even with current above highest (a replay).
void clamp_progress() {
    const int16_t before = game.current_puzzle;
    if (!real_puzzle(game.highest_puzzle))
        game.highest_puzzle =
            game.highest_puzzle < 1 ? int16_t{1} : static_cast<int16_t>(LAST_PUZZLE);
    if (!real_puzzle(game.current_puzzle))
        game.current_puzzle = game.current_puzzle < 1 ? int16_t{1} : game.highest_puzzle;
    // The menu loaded the table of the number it showed; the result belongs to this one.
    if (game.current_puzzle != before && load_puzzle_highscores() == -1) reset_puzzle_highscores();
}

void draw_status(const char* label, int32_t value, int16_t x, int16_t y, uint8_t colour) {
    compose_label_number(label, value);
    draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), x, y, colour);
}

void draw_status_texts() {
    if (game.show_counters == 1) {
        draw_status(tr("ZUG "), game.moves, MOVES_X, STATUS_Y, ui::WHITE);
        draw_status(tr("HILFEN "), game.hints_used, HINTS_X, STATUS_Y, ui::WHITE);
        draw_status("PUZZLE ", game.current_puzzle, PUZZLE_X, STATUS_Y, ui::WHITE);
        draw_status(tr("RICHTIG "), game.correct_count, CORRECT_X, STATUS_Y, game.correct_colour);
        draw_status(tr("ZEIT "), game.time_units, TIME_X, STATUS_Y, ui::WHITE);
    } else {
        draw_status(tr("RICHTIG "), game.correct_count, CORRECT_ALONE_X, STATUS_Y,
                    game.correct_colour);
    }
    if (!scored_play()) return;
    if (game.show_score == 1)
        draw_status("SCORE ", game.score, SCORE_TEXT.x, SCORE_TEXT.y, ui::YELLOW);
    else if (game.score < LOW_SCORE)
        draw_status("SCORE ", game.score, SCORE_TEXT.x, SCORE_TEXT.y, ui::WARN);
}

void end_counters() {
    game.score = 0;
    game.moves = 0;
    game.time_units = 0;
}

// Waits on a result screen until the first accepted press; the texts are drawn by draw.
template <typename Draw>
void result_screen_loop(Draw draw) {
    const FocusScope focus(focus_order::order(focus_order::RESULT, 0));
    for (;;) {
        draw();
        mouse_poll();
        draw_pointer();
        copy_page(FRAME_PAGE, SCREEN_PAGE);
        mouse.mouse_button_state = mouse_buttons();
        if (accept_click(mouse.mouse_button_state)) return;
    }
}

void complete_puzzle() {
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    if (!scored_play()) {
        end_counters();
        autosave();
        return;
    }
    // Kept on purpose: a completion from 10 or less adds a score of 0 or below (docs/quirks.md).
    game.last_score = game.score;
    // A loaded game may bring a total near the limit: the sum wraps as a 32-bit sum does.
    game.total_score = static_cast<int32_t>(static_cast<uint32_t>(game.total_score) +
                                            static_cast<uint32_t>(game.score));
    insert_total_highscore();
    insert_puzzle_highscore();
    end_counters();
    const int16_t finished = game.current_puzzle;
    // The puzzle numbers were clamped at the start; the guard keeps the flags safe regardless.
    if (real_puzzle(finished)) game.solved_flags[static_cast<std::size_t>(finished)] = 1;
    if (game.current_puzzle < LAST_PUZZLE) ++game.current_puzzle;
    game.highest_puzzle = game.current_puzzle;
    autosave();

    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_mcp(FRAME_PAGE, BACKGROUND_PAGE, "PUZK004.MCP", 1);
    apply_palette();
    char total_text[TEXT_BUFFER_SIZE];
    char score_text[TEXT_BUFFER_SIZE];
    compose_label_number(tr("NEUER H-I-G-H-SCORE --->  "), game.total_score);
    copy_string(total_text, TEXT_BUFFER_SIZE, game.text_buffer.data());
    compose_label_number(tr("ERREICHTER SCORE --->  "), game.last_score);
    copy_string(score_text, TEXT_BUFFER_SIZE, game.text_buffer.data());
    result_screen_loop([&] {
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        wait_retrace();
        rotate_palette(cycles::COMPLETE_FIRST, cycles::COMPLETE_LAST, graphics.current_palette);
        apply_palette();
        draw_shadow_text(FRAME_PAGE, score_text, SCORE_LINE.x, SCORE_LINE.y, ui::YELLOW);
        draw_shadow_text(FRAME_PAGE, total_text, TOTAL_LINE.x, TOTAL_LINE.y, ui::WHITE);
    });
    show_result_highscores(static_cast<uint8_t>(finished));
}

void score_exhausted() {
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_mcp(FRAME_PAGE, BACKGROUND_PAGE, "PUZK005.MCP", 1);
    apply_palette();
    compose_label_number("H-I-G-H-SCORE ", game.total_score);
    result_screen_loop([] {
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        // The shadow, then the text over it on a black ground of its own.
        draw_text(FRAME_PAGE, game.text_buffer.data(), static_cast<int16_t>(EXHAUSTED_TOTAL.x + 1),
                  static_cast<int16_t>(EXHAUSTED_TOTAL.y + 1), ui::BLACK, -1);
        draw_text(FRAME_PAGE, game.text_buffer.data(), EXHAUSTED_TOTAL.x, EXHAUSTED_TOTAL.y,
                  ui::WHITE, ui::BLACK);
    });
    game.last_score = 0;
    end_counters();
    show_result_highscores(static_cast<uint8_t>(game.current_puzzle));
}

// Rebuilds the board picture and recounts; true when the picture is whole.
bool board_update() {
    draw_board();
    return count_correct();
}

enum class FrameResult : uint8_t { Continue, Whole, GiveUp };

FrameResult handle_input(int16_t cell) {
    if (pc::key_waiting()) {
        const uint8_t key = pc::key_read();
        // A key without a character code brings its scan code next; it is no space bar.
        if (key == 0) {
            if (pc::key_waiting()) pc::key_read();
        } else if (key == ' ') {
            pc::pointer_grid(0);
            show_hint();
        }
        return FrameResult::Continue;
    }
    mouse.mouse_button_state = mouse_buttons();
    if (!accept_click(mouse.mouse_button_state)) return FrameResult::Continue;
    if (mouse.mouse_button_state == RIGHT_BUTTON) {
        // The overlays' fields are smaller than a cell: the arrow keys move freely there.
        pc::pointer_grid(0);
        const int16_t choice = game_menu();
        if (choice == GAME_MENU_HINT) {
            show_hint();
        } else if (choice == GAME_MENU_GIVE_UP) {
            game.last_score = 0;
            game.score = 0;
            autosave();
            return FrameResult::GiveUp;
        }
        return FrameResult::Continue;
    }
    if (!board_click(cell)) return FrameResult::Continue;
    ++game.moves;
    game.score -= MOVE_COST;
    return board_update() ? FrameResult::Whole : FrameResult::Continue;
}

// The picture just became whole: one more frame shows it with the final counters, so the
// fade that follows fades the restored picture and not the move before it.
void show_whole_board() {
    copy_page(BACKGROUND_PAGE, FRAME_PAGE);
    draw_status_texts();
    draw_pointer();
    copy_page(FRAME_PAGE, SCREEN_PAGE);
}

// The finished picture to enjoy: the whole picture, with the final score in scored play, stays
// until a click or a key, or 5 seconds, before the fade and the result screens.
void hold_finished_picture() {
    constexpr int HOLD_FRAMES = static_cast<int>(HOLD_SECONDS * pc::REFRESH_HZ);
    copy_page(PICTURE_PAGE, FRAME_PAGE);
    if (scored_play()) draw_status("SCORE ", game.score, SCORE_TEXT.x, SCORE_TEXT.y, ui::YELLOW);
    copy_page(FRAME_PAGE, SCREEN_PAGE);
    empty_keyboard();
    // The winning click is held still: only a new press counts.
    mouse.click_latch = 1;
    for (int frame = 0; frame < HOLD_FRAMES; ++frame) {
        wait_retrace();
        music_tick();
        if (pc::key_waiting()) break;
        mouse.mouse_button_state = mouse_buttons();
        if (accept_click(mouse.mouse_button_state)) break;
    }
    empty_keyboard();
    // The press that ended it is not a click on the result screen.
    mouse.click_latch = 1;
}

} // namespace

void play_puzzle() {
    // On the board the arrows go from cell to cell and the keys are the game's.
    const FocusScope focus({});
    clamp_progress();
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    empty_keyboard();
    shuffle_board();
    game.score = START_SCORE + PUZZLE_BONUS * game.current_puzzle;
    game.held_piece = -1;
    game.moves = 0;
    game.hints_used = 0;
    // Kept on purpose: a puzzle start fades out twice, the second time on black (docs/quirks.md).
    game.archive_number = select_puzzle_archive(game.current_puzzle);
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_archive_picture(game.archive_record, PICTURE_PAGE, game.archive_name.data(), 1);
    apply_palette();
    game.best_correct = 0;
    game.correct_colour = ui::WHITE;
    game.frame_counter = 0;
    game.time_units = 0;
    if (board_update()) {
        complete_puzzle();
        return;
    }

    for (;;) {
        wait_retrace();
        // Every 41st frame is a time unit: the counter runs 0 to 40 between frames.
        if (++game.frame_counter >= TIME_UNIT_FRAMES) {
            game.frame_counter = 0;
            ++game.time_units;
            if (scored_play()) game.score -= TIME_COST;
        }
        music_tick();
        if (game.score <= 0) {
            pc::pointer_grid(0);
            score_exhausted();
            return;
        }
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        pc::pointer_grid(PIECE_SIZE);
        mouse_poll();
        if (mouse.mouse_x > BOARD_POINTER_MAX_X) mouse.mouse_x = BOARD_POINTER_MAX_X;
        if (mouse.mouse_y > BOARD_POINTER_MAX_Y) mouse.mouse_y = BOARD_POINTER_MAX_Y;
        const int16_t cell = cell_at(mouse.mouse_x, mouse.mouse_y);
        if (game.held_piece != -1) draw_held_piece(mouse.mouse_x, mouse.mouse_y);
        draw_status_texts();
        draw_board_pointer(mouse.mouse_x, mouse.mouse_y);
        copy_page(FRAME_PAGE, SCREEN_PAGE);
        const FrameResult result = handle_input(cell);
        if (result != FrameResult::Continue) pc::pointer_grid(0);
        switch (result) {
        case FrameResult::Continue: break;
        case FrameResult::Whole:
            show_whole_board();
            if (pc::settings.hold_finished_picture) hold_finished_picture();
            complete_puzzle();
            return;
        case FrameResult::GiveUp: return;
        }
    }
}
