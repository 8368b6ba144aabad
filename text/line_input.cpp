#include "text/line_input.h"

#include <cstring>

#include "core/font.h"
#include "core/frame.h"
#include "core/page_roles.h"
#include "core/state.h"
#include "core/ui_colours.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"

LineInputState line_input;

namespace {

constexpr uint8_t KEY_EXTENDED = 0;
constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t SCAN_DELETE = 83;
// Kept on purpose: the cursor runs through indices 0 to 200 of any palette (docs/quirks.md).
constexpr uint8_t CURSOR_LAST_COLOUR = 200;
constexpr uint16_t IDLE_DELAY_MS = 5;

void redraw(int16_t right_x, uint8_t y) {
    copy_page(FRAME_PAGE, SCREEN_PAGE);
    const auto x = static_cast<int16_t>(right_x - GLYPH_ADVANCE * line_input.length);
    // An empty line draws nothing; skip it so that x never reaches the centring rule.
    if (line_input.length > 0) draw_text(SCREEN_PAGE, line_input.line.data(), x, y, ui::WHITE, -1);
    draw_text(SCREEN_PAGE, "<", static_cast<int16_t>(right_x + 2), y, ui::BLACK, -1);
}

// The filter of typed characters: digits, letters in upper case, "_" for a space, and the
// grave accent; 0 for a key the line does not take.
uint8_t filter_key(uint8_t k) {
    if ((k >= ':' && k <= '@') || (k >= '[' && k <= '_')) k = 0;
    if (k == ' ') k = '_';
    if (k <= '/' || k >= '{') return 0;
    if (k > '`') k = static_cast<uint8_t>(k - ('a' - 'A'));
    return k;
}

// Appends a character the filter passed; false when the line is full.
bool append(uint8_t c, uint8_t max_length) {
    if (line_input.length >= max_length) return false;
    line_input.line[line_input.length++] = static_cast<char>(c);
    line_input.line[line_input.length] = 0;
    return true;
}

void set_text_buffer(const char* text) {
    copy_string(game.text_buffer.data(), TEXT_BUFFER_SIZE, text);
}

} // namespace

const char* plain_spelling(uint8_t key) {
    switch (key) {
    case 0x8E: // Ä
    case 0x84: return "AE";
    case 0x99: // Ö
    case 0x94: return "OE";
    case 0x9A: // Ü
    case 0x81: return "UE";
    case 0xE1: return "SS"; // ß
    default: return nullptr;
    }
}

void input_line(int16_t right_x, uint8_t y, uint8_t max_length) {
    input_line(right_x, y, max_length, false);
}

void input_line(int16_t right_x, uint8_t y, uint8_t max_length, bool offered) {
    // The line holds 23 characters; a longer limit from a caller would run past it.
    if (max_length > LINE_INPUT_MAX) max_length = LINE_INPUT_MAX;

    // Enter and Esc end the line, Tab is a typed key.
    const FocusScope focus({});
    mouse_hide();
    copy_page(SCREEN_PAGE, FRAME_PAGE);

    line_input = LineInputState{};
    const size_t k = strnlen(game.text_buffer.data(), TEXT_BUFFER_SIZE);
    if (k >= 1 && k <= max_length) {
        std::memcpy(line_input.line.data(), game.text_buffer.data(), k);
        line_input.length = static_cast<uint8_t>(k);
    }

    redraw(right_x, y);
    pc::text_entry(true);
    const auto cursor_x = static_cast<int16_t>(right_x + 2);
    for (;;) {
        if (++line_input.cursor_colour > CURSOR_LAST_COLOUR) line_input.cursor_colour = 0;
        // Only the glyph's set pixels are written, so the cursor recolours itself in place.
        draw_text(SCREEN_PAGE, "<", cursor_x, y, line_input.cursor_colour, -1);
        if (!pc::key_waiting()) {
            pc::delay_ms(IDLE_DELAY_MS);
            continue;
        }
        const uint8_t key = pc::key_read();
        if (offered && key != KEY_ENTER) {
            // The offer is taken or left whole.
            offered = false;
            line_input.length = 0;
            line_input.line[0] = 0;
            redraw(right_x, y);
        }
        if (key == KEY_EXTENDED) {
            // Only Delete means something among the keys without a character code.
            if (pc::key_read() == SCAN_DELETE) {
                line_input.length = 0;
                line_input.line[0] = 0;
                redraw(right_x, y);
            }
            continue;
        }
        if (key == KEY_BACKSPACE) {
            if (line_input.length > 0) {
                line_input.line[--line_input.length] = 0;
                redraw(right_x, y);
            }
            continue;
        }
        if (key == KEY_ENTER) {
            pc::text_entry(false);
            set_text_buffer(line_input.line.data());
            return;
        }
        if (key == KEY_ESCAPE) {
            pc::text_entry(false);
            set_text_buffer("");
            return;
        }
        // A letter the filter would drop is written the plain way, both letters or none.
        if (const char* plain = plain_spelling(key)) {
            if (line_input.length + 2 > max_length) continue;
            append(static_cast<uint8_t>(plain[0]), max_length);
            append(static_cast<uint8_t>(plain[1]), max_length);
            redraw(right_x, y);
            continue;
        }
        const uint8_t c = filter_key(key);
        if (c == 0 || !append(c, max_length)) continue;
        redraw(right_x, y);
    }
}
