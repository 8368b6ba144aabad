#include "game/screens.h"

#include <cstddef>

#include "core/click_fields.h"
#include "core/frame.h"
#include "core/state.h"
#include "core/ui_colours.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "sound/music.h"
#include "storage/archive.h"

ScreensState screens;

namespace {

constexpr uint16_t RIGHT_BUTTON_ALONE = 2;

uint16_t wait_for_press() {
    uint16_t buttons = 0;
    while ((buttons = mouse_buttons()) == 0) music_tick();
    mouse.mouse_button_state = buttons;
    return buttons;
}

} // namespace

void show_solved_gallery() {
    // Any press goes on; Esc is the right button, which leaves.
    const FocusScope focus({nullptr, 0, focus_order::RIGHT_BUTTON_IS_BACK});
    screens.gallery_shown_any = 0;
    // Every byte but the last: the flags of a loaded game may be set anywhere.
    for (int16_t n = 1; n < SOLVED_FLAG_COUNT; ++n) {
        music_tick();
        if (game.solved_flags[static_cast<size_t>(n)] != 1) continue;
        screens.gallery_shown_any = 1;
        fade_out();
        clear_page(ui::BLACK, SCREEN_PAGE);
        game.archive_number = select_puzzle_archive(n);
        load_archive_picture(game.archive_record, FRAME_PAGE, game.archive_name.data(), 1);
        apply_palette();
        dissolve_to_screen(FRAME_PAGE);
        // Kept on purpose: the gallery does not wait for the release (docs/quirks.md).
        // No wait for the release: a button still held moves on to the next picture.
        if (wait_for_press() == RIGHT_BUTTON_ALONE) break;
    }
    if (screens.gallery_shown_any == 0) {
        fade_out();
        clear_page(ui::BLACK, SCREEN_PAGE);
        load_mcp(FRAME_PAGE, BACKGROUND_PAGE, "PUZK003.MCP", 1);
        apply_palette();
        dissolve_to_screen(BACKGROUND_PAGE);
        wait_for_press();
    }
    mouse.click_latch = 1;
}

uint8_t confirm_new_game() {
    const FocusScope focus(focus_order::order(focus_order::QUESTION, 1));
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
    load_mcp(FRAME_PAGE, BACKGROUND_PAGE, "PUZK002.MCP", 1);
    apply_palette();
    for (;;) {
        copy_page(BACKGROUND_PAGE, FRAME_PAGE);
        music_tick();
        mouse_poll();
        draw_pointer();
        copy_page(FRAME_PAGE, SCREEN_PAGE);
        mouse.mouse_button_state = mouse_buttons();
        if (!accept_click(mouse.mouse_button_state)) continue;
        if (mouse.mouse_button_state == RIGHT_BUTTON_ALONE) return 0;
        const int16_t x = mouse.mouse_x;
        const int16_t y = mouse.mouse_y;
        // Only the yes field says yes; a click anywhere else is a no.
        return question_fields::YES.contains(x, y) ? 1 : 0;
    }
}
