/*
 * Runs the main menu: run_menu draws a frame, waits for an accepted click, acts on it and goes
 * round until QUIT is hit. draw_menu_frame builds the picture anew from the shared game and music
 * state, and menu_click changes that state, so a switch or arrow needs no drawing of its own.
 * menu_click answers with a Next: Frame keeps the loaded picture, ReEnter has enter_menu bring it
 * back after another screen, and Quit ends the loop. game.text_buffer serves both the labels and
 * the file names, so its content lasts only until the next label is composed.
 */
#include "game/menu.h"

#include <cstdio>
#include <cstring>

#include "core/click_fields.h"
#include "core/font.h"
#include "core/frame.h"
#include "core/notice.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/ui_colours.h"
#include "game/highscore_screens.h"
#include "game/play.h"
#include "game/screens.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "sound/music.h"
#include "storage/highscores.h"
#include "storage/saved_game.h"
#include "text/file_selector.h"

namespace {

// The strip along the top: the highest puzzle open on the left, the one chosen on the right.
constexpr ScreenPoint HIGHEST_TEXT{8, 2}, CURRENT_TEXT{242, 2};
constexpr ScreenPoint TOTAL_TEXT{208, 187}; // beside the score, at the bottom
constexpr int16_t UNSCORED_TEXT_Y = 178;    // centred, above the bottom strip
// A pressed arrow shows the number it chose on itself for this many frames.
constexpr int ARROW_FLASH_FRAMES = 20;
constexpr ScreenPoint DOWN_FLASH_NUMBER{63, 152}, UP_FLASH_NUMBER{240, 90};
// The marks inside the switches as drawn.
constexpr ScreenPoint COUNTERS_MARK{98, 122}, MUSIC_MARK{98, 135}, SCORE_MARK{98, 148};

// Used for the first entry and after each screen that took over the display. The puzzle table is
// refreshed too, because play or a new game can change the scores or the current puzzle.
void enter_menu() {
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_mcp(FRAME_PAGE, MENU_PAGE, "PUZK001.MCP", 1);
    apply_palette();
    refresh_puzzle_highscores();
}

// Overwrites game.text_buffer, so each label is drawn at once, before the next one is composed.
void draw_label_number(const char* label, int32_t value, int16_t x, int16_t y) {
    compose_label_number(label, value);
    draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), x, y, ui::WHITE);
}

void draw_menu_frame() {
    music_tick();
    // MENU_PAGE is never drawn on, so this copy wipes away the last frame's numbers, marks and
    // pointer.
    copy_page(MENU_PAGE, FRAME_PAGE);
    draw_label_number("PUZZLE 1 - ", game.highest_puzzle, HIGHEST_TEXT.x, HIGHEST_TEXT.y);
    draw_label_number(tr("AKTUELL > "), game.current_puzzle, CURRENT_TEXT.x, CURRENT_TEXT.y);
    if (game.arrow_flash != 0) {
        // The timer is raised before the number is drawn. Frames 1 to 20 after a click show it; in
        // the 21st the timer exceeds 20 and the flash is cleared before the drawing below.
        // Clicking again during a flash changes the arrow and number but does not restart the
        // count.
        if (++game.arrow_flash_timer > ARROW_FLASH_FRAMES) {
            game.arrow_flash = 0;
            game.arrow_flash_timer = 0;
        }
    }
    if (game.arrow_flash == 1)
        draw_number_left(FRAME_PAGE, game.current_puzzle, DOWN_FLASH_NUMBER.x, DOWN_FLASH_NUMBER.y,
                         ui::WHITE, -1);
    if (game.arrow_flash == 2)
        draw_number_left(FRAME_PAGE, game.current_puzzle, UP_FLASH_NUMBER.x, UP_FLASH_NUMBER.y,
                         ui::WHITE, -1);
    // The last score belongs to the highest open puzzle only. For a lower one the unscored notice
    // further down appears instead, so the two are never shown together.
    if (game.current_puzzle == game.highest_puzzle) {
        compose_label_number("SCORE ", game.last_score);
        draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), SCORE_TEXT.x, SCORE_TEXT.y,
                         ui::YELLOW);
    }
    compose_label_number("HIGHSCORE ", game.total_score);
    draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), TOTAL_TEXT.x, TOTAL_TEXT.y, ui::YELLOW);
    if (game.show_counters == 1) draw_toggle_mark(COUNTERS_MARK.x, COUNTERS_MARK.y);
    if (music.music_enabled == 1) draw_toggle_mark(MUSIC_MARK.x, MUSIC_MARK.y);
    // Without a sound device the music switch can do nothing, and says so.
    if (music.music_unavailable == 1) {
        // The area runs from the switch's left edge to the word's right edge and takes its height
        // from the word, so it covers both.
        draw_unavailable({menu_fields::MUSIC.x0, menu_fields::MUSIC_WORD.y0,
                          menu_fields::MUSIC_WORD.x1, menu_fields::MUSIC_WORD.y1});
    }
    if (game.show_score == 1) draw_toggle_mark(SCORE_MARK.x, SCORE_MARK.y);
    if (game.current_puzzle < game.highest_puzzle)
        draw_text(FRAME_PAGE, tr("SPIEL OHNE WERTUNG"), -1, UNSCORED_TEXT_Y, ui::WHITE, -1);
    // The pointer comes last so that it lies over all labels and marks. The position polled here
    // is also the one run_menu hands to menu_click.
    mouse_poll();
    draw_pointer();
    copy_page(FRAME_PAGE, SCREEN_PAGE);
}

void save_from_menu() {
    // The first argument is 1 for saving and 0 for loading. A negative result means that no file
    // was chosen, and nothing is written.
    const int16_t result = run_file_selector(1, "*.PGS");
    if (result < 0) return;
    if (result == 1) {
        // Only a result of 1 needs the extension added: "TEST" has used = 4 and becomes
        // "TEST.PGS". The space left in the buffer is passed on, so the copy stays within it.
        char* name = game.text_buffer.data();
        const auto used = static_cast<int>(std::strlen(name));
        copy_string(name + used, TEXT_BUFFER_SIZE - used, ".PGS");
    }
    // A save that did not land is said where the player looks; the old file stays whole.
    if (!save_game(game.text_buffer.data())) {
        std::fprintf(stderr, "quadrello: %s was not saved: %s\n", game.text_buffer.data(),
                     pc::file_error_text());
        notice_show(tr("SPEICHERN FEHLGESCHLAGEN!"));
    }
}

// Leaving the selector without a choice keeps the running game. After a load the current puzzle
// can be another one, so its table is fetched again.
void load_from_menu() {
    if (run_file_selector(0, "*.PGS") < 0) return;
    load_game(game.text_buffer.data());
    refresh_puzzle_highscores();
}

enum class Next : uint8_t { Frame, ReEnter, Quit };

// The fields are tried in order and the first hit wins; a click beside them all changes nothing
// and gives Frame.
Next menu_click(int16_t x, int16_t y) {
    using namespace menu_fields;
    if (PUZZLE_DOWN.contains(x, y)) {
        // The choice stays between 1 and game.highest_puzzle. At either end the arrow still
        // flashes, showing the unchanged number.
        if (game.current_puzzle > 1) --game.current_puzzle;
        game.arrow_flash = 1;
        // Keeps the puzzle table in step with the choice, as show_highscores displays it without
        // loading it.
        refresh_puzzle_highscores();
    } else if (PUZZLE_UP.contains(x, y)) {
        if (game.current_puzzle < game.highest_puzzle) ++game.current_puzzle;
        game.arrow_flash = 2;
        refresh_puzzle_highscores();
    } else if (QUIT.contains(x, y)) {
        return Next::Quit;
    } else if (COUNTERS.contains(x, y) || COUNTERS_WORD.contains(x, y)) {
        // A switch is on only at exactly 1, so any other value turns into 1 and never into a third
        // state.
        game.show_counters = game.show_counters == 1 ? 0 : 1;
    } else if (MUSIC.contains(x, y) || MUSIC_WORD.contains(x, y)) {
        music_toggle(music.music_track);
    } else if (SCORE.contains(x, y) || SCORE_WORD.contains(x, y)) {
        game.show_score = game.show_score == 1 ? 0 : 1;
    } else if (PLAY.contains(x, y)) {
        play_puzzle();
        return Next::ReEnter;
    } else if (SAVE.contains(x, y)) {
        save_from_menu();
    } else if (LOAD.contains(x, y)) {
        load_from_menu();
    } else if (GALLERY.contains(x, y)) {
        show_solved_gallery();
        return Next::ReEnter;
    } else if (HIGHSCORES.contains(x, y)) {
        show_highscores();
        return Next::ReEnter;
    } else if (NEW_GAME.contains(x, y)) {
        // The menu is entered again whatever the answer was, even if the game was kept.
        if (confirm_new_game() == 1) new_game();
        return Next::ReEnter;
    }
    return Next::Frame;
}

} // namespace

// The button itself is not examined, so an accepted right click works like a left one here.
void run_menu() {
    const FocusScope focus(focus_order::order(focus_order::MENU, -1));
    enter_menu();
    for (;;) {
        draw_menu_frame();
        mouse.mouse_button_state = mouse_buttons();
        // Without a click the loop goes straight to the next frame, which keeps the music, the
        // pointer and the arrow flash running.
        if (!accept_click(mouse.mouse_button_state)) continue;
        switch (menu_click(mouse.mouse_x, mouse.mouse_y)) {
        case Next::Frame: break;
        case Next::ReEnter: enter_menu(); break;
        case Next::Quit: return;
        }
    }
}
