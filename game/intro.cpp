#include <cstring>

#include "core/font.h"
#include "core/frame.h"
#include "core/page_roles.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/title_strips.h"
#include "core/ui_colours.h"
#include "game/screens.h"
#include "graphics/blit.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "sound/music.h"
#include "storage/archive.h"
#include "storage/progress.h"
#include "storage/returning_player.h"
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
// How long the title pictures stand, and the closing picture before the menu.
constexpr uint16_t TITLE_MS = 1000, BAND_MS = 2000, CAPTION_MS = 1000, CLOSING_MS = 1000;
constexpr ScreenPoint CLICK_TEXT{2, 190};

// A returning player may skip the intro: true when a key (taken) or a button asked for it.
bool skip_asked(bool skippable) {
    if (!skippable) return false;
    bool asked = false;
    while (pc::key_waiting()) {
        pc::key_read();
        asked = true;
    }
    return asked || mouse_buttons() != 0;
}

// timed_delay, ended early by a skip; true when skipped.
bool pause(uint16_t ms, bool skippable) {
    if (!skippable) {
        timed_delay(ms);
        return false;
    }
    constexpr uint16_t STEP_MS = 10;
    for (uint16_t waited = 0; waited < ms; waited = static_cast<uint16_t>(waited + STEP_MS)) {
        if (skip_asked(true)) return true;
        timed_delay(STEP_MS);
    }
    return skip_asked(true);
}

// A strip of SHOWN_PAGE grows out of the bottom edge over a background page and rises until its
// top stands one line below stop_y. The full-page copies alone pace it. True when skipped.
bool rise(int16_t background, const RisingStrip& strip, bool skippable) {
    int16_t h = 1;
    auto y = static_cast<int16_t>(PAGE_HEIGHT - 1);
    do {
        if (skip_asked(skippable)) return true;
        copy_page(background, COMPOSE_PAGE);
        blit_rect_transparent(SHOWN_PAGE, static_cast<int16_t>(strip.source.x0),
                              static_cast<int16_t>(strip.source.y0),
                              static_cast<int16_t>(strip.source.w()), h, COMPOSE_PAGE, strip.x, y);
        copy_page(COMPOSE_PAGE, SCREEN_PAGE);
        if (h < strip.source.h()) ++h;
        --y;
    } while (y > strip.stop_y);
    return false;
}

void wait_for_press_and_release(bool skippable) {
    while (mouse_buttons() == 0 && !skip_asked(skippable)) music_tick();
    while (mouse_buttons() != 0) music_tick();
}

// The title pictures with the rising band and caption; true when the player skipped them.
bool opening(bool skippable) {
    load_mcp(FRAME_PAGE, SHOWN_PAGE, "NRS1.MCP", 1);
    apply_palette();
    copy_page(SHOWN_PAGE, SCREEN_PAGE);
    if (pause(TITLE_MS, skippable)) return true;
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);

    // NRS2 shows in the colours of NRS0, whose top rows hold the band and the caption.
    load_mcp(FRAME_PAGE, SHOWN_PAGE, "NRS0.MCP", 1);
    clear_page(ui::BLACK, HELD_PAGE);
    load_mcp(FRAME_PAGE, NEXT_PAGE, "NRS2.MCP", 0);
    apply_palette();
    dissolve_to_screen(HELD_PAGE);

    if (rise(HELD_PAGE, TITLE_BAND, skippable)) return true;
    if (pause(BAND_MS, skippable)) return true;
    dissolve_to_screen(NEXT_PAGE);
    if (rise(NEXT_PAGE, TITLE_CAPTION, skippable)) return true;
    return pause(CAPTION_MS, skippable);
}

// PUZT005 to PUZT000 in turn, then KLICK and a wait for a press.
void animation(bool skippable) {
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

    draw_text(SCREEN_PAGE, tr("KLICK"), CLICK_TEXT.x, CLICK_TEXT.y, ui::WHITE, -1);
    wait_for_press_and_release(skippable);
}

} // namespace

void run_intro() {
    const FocusScope focus({});
    const bool remember = pc::settings.skip_seen_intro || pc::settings.offer_last_name;
    if (remember) returning_player_load();
    const bool skippable = pc::settings.skip_seen_intro && returning_player.intro_seen;
    const bool skipped = opening(skippable);
    if (skipped) {
        // Straight to the name, on the picture the intro would have ended on.
        while (mouse_buttons() != 0) music_tick();
        fade_out();
        clear_page(ui::BLACK, SCREEN_PAGE);
        load_mcp(FRAME_PAGE, HELD_PAGE, "PUZT006.MCP", 1);
        apply_palette();
    } else {
        animation(skippable);
    }
    copy_page(HELD_PAGE, FRAME_PAGE);
    wipe_from_page5(5);
    music_tick();

    // The highscore tables need a name: ask until one has at least one character. The editor
    // takes the screen as its background, so a name left with Escape would stay behind the
    // next one: the picture is put back first. The name typed last time is offered.
    // A folder from before PLAYER.DAT offers the player whose progress was stored last.
    if (pc::settings.offer_last_name && returning_player.last_name[0] == 0) {
        PlayerName stored{};
        if (progress_names(&stored, 1) == 1 && typable_name(stored.data()))
            copy_string(returning_player.last_name.data(), RETURNING_NAME_BYTES, stored.data());
    }
    const bool offer = pc::settings.offer_last_name && returning_player.last_name[0] != 0;
    for (bool first = true; first || game.text_buffer[0] == 0; first = false) {
        if (!first) copy_page(HELD_PAGE, SCREEN_PAGE);
        game.text_buffer[0] = 0;
        if (offer)
            copy_string(game.text_buffer.data(), TEXT_BUFFER_SIZE,
                        returning_player.last_name.data());
        // Kept on purpose: keys typed during the intro go into the name (docs/quirks.md).
        input_line(NAME_RIGHT_X, NAME_Y, NAME_MAX_LENGTH, offer);
    }
    copy_string(game.player_name.data(), PLAYER_NAME_SIZE, game.text_buffer.data());
    if (remember) {
        returning_player.intro_seen = true;
        copy_string(returning_player.last_name.data(), RETURNING_NAME_BYTES,
                    game.player_name.data());
        returning_player_save();
    }
    // A player who skipped the intro has seen its closing picture before: the menu follows at
    // once, and its own fade takes the name away.
    if (skipped) return;

    load_archive_picture(CLOSING_RECORD, NEXT_PAGE, "PUZ.001", 0);
    block_reveal(NEXT_PAGE);
    timed_delay(CLOSING_MS);
    fade_out();
    clear_page(ui::BLACK, SCREEN_PAGE);
}

void block_reveal(int16_t page) {
    screens.block_shown.fill(0);
    for (int n = 0; n < REVEAL_BLOCKS; ++n) {
        music_tick();
        int k = 0;
        do {
            const auto r = static_cast<uint32_t>(pc::random_next() & (pc::RANDOM_RANGE - 1));
            k = static_cast<int>(r * REVEAL_BLOCKS / static_cast<uint32_t>(pc::RANDOM_RANGE));
        } while (screens.block_shown[static_cast<size_t>(k)] != 0);
        screens.block_shown[static_cast<size_t>(k)] = 1;
        const auto x = static_cast<int16_t>(REVEAL_BLOCK_SIZE * (k % REVEAL_BLOCKS_PER_ROW));
        const auto y = static_cast<int16_t>(REVEAL_BLOCK_SIZE * (k / REVEAL_BLOCKS_PER_ROW));
        wait_retrace();
        blit_rect(page, x, y, REVEAL_BLOCK_SIZE, REVEAL_BLOCK_SIZE, SCREEN_PAGE, x, y);
    }
}
