#include "game/hint_menu.h"

#include <cstddef>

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

// The score under the hint question runs through these colours of the puzzle's picture.
constexpr uint8_t SCORE_CYCLE_FIRST = 192, SCORE_CYCLE_END = 254;
// A switch's mark inside its field: the options' boxes and the song box's rows.
constexpr int16_t OPTION_MARK_DX = 2, OPTION_MARK_DY = 2, SONG_MARK_DX = 1, SONG_MARK_DY = 2;
constexpr int16_t SONG_ROW_PITCH = game_menu_fields::SONGS[1].y0 - game_menu_fields::SONGS[0].y0;

// Shows a piece of the sprite sheet where the game shows it.
void blit_sheet(const ScreenRect& piece, ScreenPoint shown) {
    blit_rect(SPRITE_PAGE, static_cast<int16_t>(piece.x0), static_cast<int16_t>(piece.y0),
              static_cast<int16_t>(piece.w()), static_cast<int16_t>(piece.h()), FRAME_PAGE, shown.x,
              shown.y);
}

void draw_option_mark(std::size_t row) {
    const ScreenRect& box = game_menu_fields::OPTIONS[row];
    draw_toggle_mark(static_cast<int16_t>(box.x0 + OPTION_MARK_DX),
                     static_cast<int16_t>(box.y0 + OPTION_MARK_DY));
}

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
    uint8_t k = SCORE_CYCLE_FIRST;
    for (;;) {
        // Kept on purpose: the board without its status line (docs/quirks.md).
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        blit_sheet(sprite_sheet::HINT_BOX, sprite_sheet::HINT_SHOWN);
        if (++k >= SCORE_CYCLE_END) k = SCORE_CYCLE_FIRST;
        draw_shadow_text(FRAME_PAGE, game.text_buffer.data(), SCORE_TEXT.x, SCORE_TEXT.y, k);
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
    using focus_order::GAME_MENU, focus_order::GAME_MENU_SONGS;
    FocusScope focus(focus_order::order(GAME_MENU, focus_order::GAME_MENU_CANCEL));
    int16_t result = -1;
    while (result < 0) {
        focus.set(music.music_enabled == 1
                      ? focus_order::order(GAME_MENU_SONGS, focus_order::GAME_MENU_SONGS_CANCEL)
                      : focus_order::order(GAME_MENU, focus_order::GAME_MENU_CANCEL));
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        blit_sheet(sprite_sheet::GAME_MENU_BOX, sprite_sheet::GAME_MENU_SHOWN);
        if (music.music_enabled == 1) {
            blit_sheet(sprite_sheet::SONG_BOX, sprite_sheet::SONG_BOX_SHOWN);
            // The playing song's row, counted down from the first.
            const ScreenRect& first = game_menu_fields::SONGS[0];
            draw_toggle_mark(
                static_cast<int16_t>(first.x0 + SONG_MARK_DX),
                static_cast<int16_t>(first.y0 + SONG_MARK_DY + SONG_ROW_PITCH * music.music_track));
        }
        if (game.show_counters == 1) draw_option_mark(1);
        if (music.music_enabled == 1) draw_option_mark(2);
        if (game.show_score == 1) draw_option_mark(3);
        if (game.show_grid_lines == 1) draw_option_mark(5);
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
            for (std::size_t s = 0; s < game_menu_fields::SONGS.size(); ++s) {
                if (!game_menu_fields::song_row(s).contains(x, y)) continue;
                const auto song = static_cast<uint8_t>(s);
                if (music.music_track != song) music_play(song);
                break;
            }
        }
    }
    draw_board();
    return result;
}
