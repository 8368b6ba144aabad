#include "game/menu.h"

#include <cstring>

#include "core/frame.h"
#include "game/play.h"
#include "game/screens.h"
#include "core/state.h"
#include "core/texts.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "sound/music.h"
#include "game/highscore_screens.h"
#include "storage/highscores.h"
#include "storage/saved_game.h"
#include "text/file_selector.h"
#include "core/font.h"

namespace {

constexpr int16_t MENU_PAGE = 2;
constexpr int16_t FRAME_PAGE = 5;

void enter_menu() {
    fade_out();
    clear_page(0, 0);
    load_mcp(5, MENU_PAGE, "PUZK001.MCP", 1);
    apply_palette();
    refresh_puzzle_highscores();
}

void draw_label_number(const char* label, int32_t value, int16_t x, int16_t y) {
    compose_label_number(label, value);
    draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), x, y, 255);
}

void draw_menu_frame() {
    music_tick();
    copy_page(MENU_PAGE, FRAME_PAGE);
    draw_label_number("PUZZLE 1 - ", game.highest_puzzle, 8, 2);
    draw_label_number(tr("AKTUELL > "), game.current_puzzle, 242, 2);
    if (game.arrow_flash != 0) {
        if (++game.arrow_flash_timer > 20) {
            game.arrow_flash = 0;
            game.arrow_flash_timer = 0;
        }
    }
    if (game.arrow_flash == 1) draw_number_left(FRAME_PAGE, game.current_puzzle, 63, 152, 255, -1);
    if (game.arrow_flash == 2) draw_number_left(FRAME_PAGE, game.current_puzzle, 240, 90, 255, -1);
    if (game.current_puzzle == game.highest_puzzle) {
        compose_label_number("SCORE ", game.last_score);
        draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), 8, 187, 225);
    }
    compose_label_number("HIGHSCORE ", game.total_score);
    draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), 208, 187, 225);
    if (game.show_counters == 1) draw_toggle_mark(98, 122);
    if (music.music_enabled == 1) draw_toggle_mark(98, 135);
    if (game.show_score == 1) draw_toggle_mark(98, 148);
    if (game.current_puzzle < game.highest_puzzle)
        draw_text(FRAME_PAGE, tr("SPIEL OHNE WERTUNG"), -1, 178, 255, -1);
    mouse_poll();
    draw_pointer();
    copy_page(FRAME_PAGE, 0);
}

bool inside(int16_t x, int16_t y, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

void save_from_menu() {
    const int16_t result = run_file_selector(1, "*.PGS");
    if (result < 0) return;
    if (result == 1) {
        char* name = game.text_buffer.data();
        const auto used = static_cast<int>(std::strlen(name));
        copy_string(name + used, TEXT_BUFFER_SIZE - used, ".PGS");
    }
    save_game(game.text_buffer.data());
}

void load_from_menu() {
    if (run_file_selector(0, "*.PGS") < 0) return;
    load_game(game.text_buffer.data());
    refresh_puzzle_highscores();
}

enum class Next : uint8_t { Frame, ReEnter, Quit };

Next menu_click(int16_t x, int16_t y) {
    if (inside(x, y, 59, 83, 84, 171)) {
        if (game.current_puzzle > 1) --game.current_puzzle;
        game.arrow_flash = 1;
        refresh_puzzle_highscores();
    } else if (inside(x, y, 236, 260, 84, 171)) {
        if (game.current_puzzle < game.highest_puzzle) ++game.current_puzzle;
        game.arrow_flash = 2;
        refresh_puzzle_highscores();
    } else if (inside(x, y, 96, 108, 159, 167)) {
        return Next::Quit;
    } else if (inside(x, y, 96, 108, 121, 126)) {
        game.show_counters = game.show_counters == 1 ? 0 : 1;
    } else if (inside(x, y, 96, 108, 133, 140)) {
        music_toggle(music.music_track);
    } else if (inside(x, y, 96, 108, 147, 153)) {
        game.show_score = game.show_score == 1 ? 0 : 1;
    } else if (inside(x, y, 96, 108, 107, 114)) {
        play_puzzle();
        return Next::ReEnter;
    } else if (inside(x, y, 163, 174, 107, 114)) {
        save_from_menu();
    } else if (inside(x, y, 163, 174, 121, 126)) {
        load_from_menu();
    } else if (inside(x, y, 163, 174, 133, 140)) {
        show_solved_gallery();
        return Next::ReEnter;
    } else if (inside(x, y, 163, 174, 147, 153)) {
        show_highscores();
        return Next::ReEnter;
    } else if (inside(x, y, 163, 174, 159, 167)) {
        if (confirm_new_game() == 1) new_game();
        return Next::ReEnter;
    }
    return Next::Frame;
}

} // namespace

void run_menu() {
    enter_menu();
    for (;;) {
        draw_menu_frame();
        mouse.mouse_button_state = mouse_buttons();
        if (!accept_click(mouse.mouse_button_state)) continue;
        switch (menu_click(mouse.mouse_x, mouse.mouse_y)) {
        case Next::Frame:
            break;
        case Next::ReEnter:
            enter_menu();
            break;
        case Next::Quit:
            return;
        }
    }
}
