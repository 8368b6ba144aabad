#include <cstring>

#include "game/screens.h"
#include "core/state.h"
#include "core/texts.h"
#include "graphics/blit.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine.h"
#include "sound/music.h"
#include "storage/archive.h"
#include "core/font.h"
#include "text/line_input.h"

namespace {

constexpr uint8_t NAME_MAX_LENGTH = 12;
constexpr int16_t NAME_RIGHT_X = 140;
constexpr uint8_t NAME_Y = 164;
constexpr uint8_t CLOSING_RECORD = 6;

// A strip of page 1 grows out of the bottom edge over a background page and rises until its
// top stands one line below stop_y. The full-page copies alone pace it.
void rise(int16_t background, int16_t source_x, int16_t source_y, int16_t width,
          int16_t full_height, int16_t destination_x, int16_t stop_y) {
    int16_t h = 1;
    int16_t y = 199;
    do {
        copy_page(background, 4);
        blit_rect_transparent(1, source_x, source_y, width, h, 4, destination_x, y);
        copy_page(4, 0);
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
    load_mcp(5, 1, "NRS1.MCP", 1);
    apply_palette();
    copy_page(1, 0);
    timed_delay(1000);
    fade_out();
    clear_page(0, 0);

    // NRS2 shows in the colours of NRS0, whose top rows hold the band and the caption.
    load_mcp(5, 1, "NRS0.MCP", 1);
    clear_page(0, 2);
    load_mcp(5, 3, "NRS2.MCP", 0);
    apply_palette();
    dissolve_to_screen(2);

    rise(2, 0, 0, 320, 40, 0, 64);
    timed_delay(2000);
    dissolve_to_screen(3);
    rise(3, 0, 155, 100, 16, 135, 130);

    timed_delay(1000);
    fade_out();
    clear_page(0, 0);

    // PUZT006 comes last, so its colours serve the whole animation and the name entry.
    load_mcp(5, 1, "PUZT005.MCP", 1);
    load_mcp(5, 2, "PUZT006.MCP", 1);
    apply_palette();
    show_page(1);
    for (const char* frame : {"PUZT004.MCP", "PUZT003.MCP", "PUZT002.MCP", "PUZT001.MCP",
                              "PUZT000.MCP"}) {
        load_mcp(5, 1, frame, 0);
        show_page(1);
    }

    draw_text(0, tr("KLICK"), 2, 190, 255, -1);
    wait_for_press_and_release();
    copy_page(2, 5);
    wipe_from_page5(5);
    music_tick();

    // The highscore tables need a name: ask until one has at least one character. The editor
    // takes the screen as its background, so a name left with Escape would stay behind the
    // next one: the picture is put back first.
    for (bool first = true; first || game.text_buffer[0] == 0; first = false) {
        if (!first) copy_page(2, 0);
        game.text_buffer[0] = 0;
        input_line(NAME_RIGHT_X, NAME_Y, NAME_MAX_LENGTH);
    }
    copy_string(game.player_name.data(), PLAYER_NAME_SIZE, game.text_buffer.data());

    load_archive_picture(CLOSING_RECORD, 3, "PUZ.001", 0);
    block_reveal(3);
    timed_delay(1000);
    fade_out();
    clear_page(0, 0);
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
        blit_rect(page, x, y, REVEAL_BLOCK_SIZE, REVEAL_BLOCK_SIZE, 0, x, y);
    }
}
