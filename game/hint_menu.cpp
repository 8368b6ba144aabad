#include "game/hint_menu.h"

#include "core/click_fields.h"
#include "core/font.h"
#include "core/frame.h"
#include "core/state.h"
#include "core/ui_colours.h"
#include "game/board.h"
#include "graphics/blit.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "sound/music.h"

namespace {

void wait_buttons_released() {
    while (mouse_buttons() != 0) music_tick();
}

void empty_keyboard() {
    while (pc::key_waiting()) pc::key_read();
}

// The question over the board; true when the player buys the picture.
bool ask_for_hint() {
    const FocusScope focus(focus_order::order(focus_order::HINT, 1));
    compose_label_number("SCORE ", game.score);
    // Only a press made while the question shows answers it: Space on the board reads no
    // buttons, so a click in the same frame would still be waiting to be read here.
    mouse.click_latch = 1;
    uint8_t k = 192;
    for (;;) {
        // Kept on purpose: the board without its status line (docs/quirks.md).
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        blit_rect(SPRITE_PAGE, 10, 116, 219, 84, FRAME_PAGE, 30, 32);
        if (++k >= 254) k = 192;
        draw_text(FRAME_PAGE, game.text_buffer.data(), 9, 188, ui::BLACK, -1);
        draw_text(FRAME_PAGE, game.text_buffer.data(), 8, 187, k, -1);
        mouse_poll();
        draw_pointer();
        copy_page(FRAME_PAGE, SCREEN_PAGE);
        mouse.mouse_button_state = mouse_buttons();
        if (!accept_click(mouse.mouse_button_state)) continue;
        if (mouse.mouse_button_state == RIGHT_BUTTON) return false;
        const int16_t x = mouse.mouse_x, y = mouse.mouse_y;
        if (hint_fields::YES.contains(x, y)) {
            wait_buttons_released();
            game.score -= game.score / 4;
            return true;
        }
        if (hint_fields::NO.contains(x, y)) return false;
    }
}

} // namespace

void show_hint() {
    bool show = true;
    if (game.current_puzzle < game.highest_puzzle) wait_buttons_released(); // free in a replay
    else show = ask_for_hint();
    if (show) {
        ++game.hints_used;
        empty_keyboard();
        dissolve_to_screen(PICTURE_PAGE);
        while (!pc::key_waiting() && mouse_buttons() == 0) music_tick();
        empty_keyboard();
    }
    mouse.click_latch = 1;
    dissolve_to_screen(BACKGROUND_PAGE);
}

int16_t game_menu() {
    FocusScope focus(focus_order::order(focus_order::GAME_MENU, 6));
    int16_t result = -1;
    while (result < 0) {
        focus.set(music.music_enabled == 1 ? focus_order::order(focus_order::GAME_MENU_SONGS, 12)
                                           : focus_order::order(focus_order::GAME_MENU, 6));
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        blit_rect(SPRITE_PAGE, 0, 0, 148, 116, FRAME_PAGE, 30, 30);
        if (music.music_enabled == 1) {
            blit_rect(SPRITE_PAGE, 149, 0, 126, 116, FRAME_PAGE, 178, 30);
            draw_toggle_mark(188, static_cast<int16_t>(56 + 13 * music.music_track));
        }
        if (game.show_counters == 1) draw_toggle_mark(53, 69);
        if (music.music_enabled == 1) draw_toggle_mark(53, 82);
        if (game.show_score == 1) draw_toggle_mark(53, 95);
        if (game.show_grid_lines == 1) draw_toggle_mark(53, 121);
        if (music.music_unavailable == 1) draw_unavailable(game_menu_fields::option_row(2));
        mouse_poll();
        draw_pointer();
        copy_page(FRAME_PAGE, SCREEN_PAGE);
        mouse.mouse_button_state = mouse_buttons();
        if (!accept_click(mouse.mouse_button_state)) continue;
        if (mouse.mouse_button_state == RIGHT_BUTTON) {
            result = GAME_MENU_RESUME;
            continue;
        }
        const int16_t x = mouse.mouse_x, y = mouse.mouse_y;
        // A switch's word clicks like its box.
        auto option = [&](int r) {
            return game_menu_fields::option_row(static_cast<size_t>(r)).contains(x, y);
        };
        if (option(0)) result = GAME_MENU_GIVE_UP;
        else if (option(1)) game.show_counters = game.show_counters == 1 ? 0 : 1;
        else if (option(2)) music_toggle(music.music_track);
        else if (option(3)) game.show_score = game.show_score == 1 ? 0 : 1;
        else if (option(4)) result = GAME_MENU_HINT;
        else if (option(5)) game.show_grid_lines = game.show_grid_lines == 1 ? 0 : 1;
        else if (option(6)) result = GAME_MENU_RESUME;
        else if (music.music_enabled == 1) {
            for (uint8_t s = 0; s < 7; ++s) {
                if (!game_menu_fields::song_row(s).contains(x, y)) continue;
                if (music.music_track != s) music_play(s);
                break;
            }
        }
    }
    draw_board();
    return result;
}
