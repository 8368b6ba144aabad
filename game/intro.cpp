#include <cstring>

#include "core/font.h"
#include "core/frame.h"
#include "core/page_roles.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/ui_colours.h"
#include "game/screens.h"
#include "graphics/blit.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "sound/music.h"
#include "storage/archive.h"
#include "text/line_input.h"

namespace {

constexpr uint8_t NAME_MAX_LENGTH = 12;
constexpr int16_t NAME_RIGHT_X = 140;
constexpr uint8_t NAME_Y = 164;
constexpr uint8_t CLOSING_RECORD = 6;
// The intro runs before the sprite sheet is loaded and gives the pages roles of its own.
constexpr int16_t SHOWN_PAGE = 1;   // the picture shown, or the one whose strips rise
constexpr int16_t HELD_PAGE = 2;    // a picture kept whole: the band's ground, then the last frame
constexpr int16_t NEXT_PAGE = 3;    // the picture dissolved in next: NRS2, the closing record
constexpr int16_t COMPOSE_PAGE = 4; // where a rising strip is drawn over its background

// A strip of SHOWN_PAGE grows out of the bottom edge over a background page and rises until its
// top stands one line below stop_y. The full-page copies alone pace it.
void rise(int16_t background, int16_t source_x, int16_t source_y, int16_t width,
          int16_t full_height, int16_t destination_x, int16_t stop_y) {
    int16_t h = 1;
    int16_t y = 199;
    do {
        copy_page(background, COMPOSE_PAGE);
        blit_rect_transparent(SHOWN_PAGE, source_x, source_y, width, h, COMPOSE_PAGE, destination_x,
                              y);
        copy_page(COMPOSE_PAGE, SCREEN_PAGE);
        if (h < full_height) ++h;
        --y;
    } while (y > stop_y);
}

void wait_for_press_and_release() {
    while (mouse_buttons() == 0) music_tick();
    while (mouse_buttons() != 0) music_tick();
}

} // namespace

void run_intro() {
    const FocusScope focus({});
    load_mcp(FRAME_PAGE, SHOWN_PAGE, "NRS1.MCP", 1);
    apply_palette();
    copy_page(SHOWN_PAGE, SCREEN_PAGE);
    timed_delay(1000);
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);

    // NRS2 shows in the colours of NRS0, whose top rows hold the band and the caption.
    load_mcp(FRAME_PAGE, SHOWN_PAGE, "NRS0.MCP", 1);
    clear_page(ui::BLACK, HELD_PAGE);
    load_mcp(FRAME_PAGE, NEXT_PAGE, "NRS2.MCP", 0);
    apply_palette();
    dissolve_to_screen(HELD_PAGE);

    rise(HELD_PAGE, 0, 0, 320, 40, 0, 64);
    timed_delay(2000);
    dissolve_to_screen(NEXT_PAGE);
    rise(NEXT_PAGE, 0, 155, 100, 16, 135, 130);

    timed_delay(1000);
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);

    // PUZT006 comes last, so its colours serve the whole animation and the name entry.
    load_mcp(FRAME_PAGE, SHOWN_PAGE, "PUZT005.MCP", 1);
    load_mcp(FRAME_PAGE, HELD_PAGE, "PUZT006.MCP", 1);
    apply_palette();
    show_page(SHOWN_PAGE);
    for (const char* frame :
         {"PUZT004.MCP", "PUZT003.MCP", "PUZT002.MCP", "PUZT001.MCP", "PUZT000.MCP"}) {
        load_mcp(FRAME_PAGE, SHOWN_PAGE, frame, 0);
        show_page(SHOWN_PAGE);
    }

    draw_text(SCREEN_PAGE, tr("KLICK"), 2, 190, ui::WHITE, -1);
    wait_for_press_and_release();
    copy_page(HELD_PAGE, FRAME_PAGE);
    wipe_from_page5(5);
    music_tick();

    // The highscore tables need a name: ask until one has at least one character. The editor
    // takes the screen as its background, so a name left with Escape would stay behind the
    // next one: the picture is put back first.
    for (bool first = true; first || game.text_buffer[0] == 0; first = false) {
        if (!first) copy_page(HELD_PAGE, SCREEN_PAGE);
        game.text_buffer[0] = 0;
        // Kept on purpose: keys typed during the intro go into the name (docs/quirks.md).
        input_line(NAME_RIGHT_X, NAME_Y, NAME_MAX_LENGTH);
    }
    copy_string(game.player_name.data(), PLAYER_NAME_SIZE, game.text_buffer.data());

    load_archive_picture(CLOSING_RECORD, NEXT_PAGE, "PUZ.001", 0);
    block_reveal(NEXT_PAGE);
    timed_delay(1000);
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
}

void block_reveal(int16_t page) {
    screens.block_shown.fill(0);
    for (int n = 0; n < REVEAL_BLOCKS; ++n) {
        music_tick();
        int k = 0;
        do {
            const auto r = static_cast<uint32_t>(pc::random_next() & 0x7FFF);
            k = static_cast<int>(r * REVEAL_BLOCKS / 32768u);
        } while (screens.block_shown[static_cast<size_t>(k)] != 0);
        screens.block_shown[static_cast<size_t>(k)] = 1;
        const auto x = static_cast<int16_t>(REVEAL_BLOCK_SIZE * (k % REVEAL_BLOCKS_PER_ROW));
        const auto y = static_cast<int16_t>(REVEAL_BLOCK_SIZE * (k / REVEAL_BLOCKS_PER_ROW));
        wait_retrace();
        blit_rect(page, x, y, REVEAL_BLOCK_SIZE, REVEAL_BLOCK_SIZE, SCREEN_PAGE, x, y);
    }
}
