// The 5 x 8 bitmap font and the drawing of texts and numbers straight into a page.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int GLYPH_WIDTH = 5;
inline constexpr int GLYPH_HEIGHT = 8;
inline constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;
inline constexpr int SPACE_ADVANCE = 3;
inline constexpr int FONT_BYTES = 2048;

struct FontState {
    std::array<uint8_t, FONT_BYTES> font_bitmap{}; // 256 glyphs of 8 row bytes, bit k = column k
};
extern FontState font;

void load_font(const char* file_name);
bool glyph_pixel(uint8_t c, int row, int column);
// x < 0 centres the text on the page; bg 0 to 255 fills the unset glyph pixels, negative
// leaves them.
void draw_text(int16_t page, const char* text, int16_t x, int16_t y, uint8_t fg, int16_t bg);
// Right-aligned: the text's advance ends at right_x.
void draw_number(int16_t page, int32_t value, int16_t right_x, int16_t y, uint8_t fg, int16_t bg);
void draw_number_left(int16_t page, int32_t value, int16_t x, int16_t y, uint8_t fg, int16_t bg);
// Decimal text of value ("-" for negatives), at most 11 characters and a zero. Returns the
// length.
inline constexpr int DECIMAL_TEXT_SIZE = 12;
int format_decimal(int32_t value, char out[DECIMAL_TEXT_SIZE]);
