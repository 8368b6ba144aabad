/*
 * Turns texts and numbers into pixels written straight into a page's memory. load_font fills the
 * shared bitmap, glyph_pixel reads single bits of it, and draw_chars walks a string and paints it
 * glyph by glyph. draw_text and the two number functions differ in how they find the starting x,
 * then share that walk. Until a font is loaded the bitmap is all zero, so no glyph has a set
 * pixel.
 */
#include "core/font.h"

#include <cstring>

#include "graphics/pages.h"
#include "platform/machine/machine.h"

FontState font;

namespace {

// Pixels outside the page are dropped: the callers never put them there, and nothing may
// write past a page.
void draw_glyph(uint8_t* page, uint8_t c, int px, int y, uint8_t fg, int16_t bg) {
    for (int r = 0; r < GLYPH_HEIGHT; ++r) {
        const int py = y + r;
        if (py < 0 || py >= PAGE_HEIGHT) continue;
        for (int k = 0; k < GLYPH_WIDTH; ++k) {
            const int x = px + k;
            if (x < 0 || x >= PAGE_WIDTH) continue;
            uint8_t& pixel = page[py * PAGE_WIDTH + x];
            if (glyph_pixel(c, r, k)) pixel = fg;
            else if (bg >= 0) pixel = static_cast<uint8_t>(bg & 0xFF);
        }
    }
}

// A space moves x by 3 and paints nothing, so bg leaves a gap there, as it does in the sixth
// column after each glyph.
void draw_chars(uint8_t* page, const char* text, int x, int y, uint8_t fg, int16_t bg, bool mask7) {
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<uint8_t>(*p);
        // Kept on purpose: draw_number masks each character to 7 bits (docs/quirks.md).
        if (mask7) c &= 0x7F;
        if (c == 32) {
            x += SPACE_ADVANCE;
            continue;
        }
        draw_glyph(page, c, x, y, fg, bg);
        x += GLYPH_ADVANCE;
    }
}

} // namespace

void load_font(const char* file_name) {
    const pc::FileHandle f = pc::file_open_read(file_name);
    if (f == pc::NO_FILE) return;
    pc::file_read(f, font.font_bitmap.data(), FONT_BYTES);
    pc::file_close(f);
}

// Bit 0 is the leftmost column: a row byte of 5 sets columns 0 and 2.
bool glyph_pixel(uint8_t c, int row, int column) {
    if (row < 0 || row > 7 || column < 0 || column > 7) return false;
    return (font.font_bitmap[static_cast<size_t>(c) * 8 + static_cast<size_t>(row)] >> column) & 1;
}

void draw_text(int16_t page, const char* text, int16_t x, int16_t y, uint8_t fg, int16_t bg) {
    select_draw_page(page);
    const auto n = static_cast<int>(std::strlen(text));
    int start = x;
    if (x < 0) {
        // Kept on purpose: centring counts a space as 6 pixels like any character (docs/quirks.md).
        start = (PAGE_WIDTH - n * GLYPH_ADVANCE) / 2;
        // A text wider than the page starts at 0 and loses its right end in draw_glyph.
        if (start < 0) start = 0;
    }
    draw_chars(graphics.draw_page, text, start, y, fg, bg, false);
}

// Digits come out lowest first and are copied back in reverse: -305 yields 5, 0, 3 and becomes
// "-305", length 4. The do loop runs at least once, so 0 gives "0".
int format_decimal(int32_t value, char out[DECIMAL_TEXT_SIZE]) {
    char digits[DECIMAL_TEXT_SIZE];
    int n = 0;
    // Work on the magnitude in 64 bits so that the most negative value has one too.
    int64_t v = value;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    int len = 0;
    if (negative) out[len++] = '-';
    while (n > 0) out[len++] = digits[--n];
    out[len] = 0;
    return len;
}

void draw_number(int16_t page, int32_t value, int16_t right_x, int16_t y, uint8_t fg, int16_t bg) {
    char text[DECIMAL_TEXT_SIZE];
    const int n = format_decimal(value, text);
    select_draw_page(page);
    // -250 with right_x 100 has 4 characters and starts at 76.
    int x = right_x - n * GLYPH_ADVANCE;
    if (x < 0) x = 0;
    draw_chars(graphics.draw_page, text, x, y, fg, bg, true);
}

void draw_number_left(int16_t page, int32_t value, int16_t x, int16_t y, uint8_t fg, int16_t bg) {
    char text[DECIMAL_TEXT_SIZE];
    format_decimal(value, text);
    select_draw_page(page);
    draw_chars(graphics.draw_page, text, x, y, fg, bg, true);
}
