/*
 * Keeps the fixed UI colours in one table and hands them out in two forms: apply() copies the
 * 6-bit values into a palette, and colour() returns a single entry as floats.
 */
#include "tools/datagen/art/palette.h"

namespace datagen::ui {

namespace {

struct Entry {
    uint8_t index, r, g, b; // 6-bit
};

// Hand-picked: a cool blue-grey world for panels and bevels, warm colours only for what the
// player must notice.
constexpr Entry UI_COLOURS[] = {
    {BLACK, 0, 0, 0},      {DEEP, 4, 4, 7},       {YELLOW, 63, 56, 14},  {GREEN, 20, 60, 18},
    {NAVY, 5, 8, 20},      {AMBER, 63, 42, 12},   {BLUE_1, 9, 14, 30},   {BLUE_2, 14, 22, 42},
    {BLUE_3, 24, 36, 56},  {CYAN, 20, 54, 58},    {MAROON, 30, 6, 8},    {MARK, 22, 63, 56},
    {INK, 40, 50, 63},     {WARN, 63, 26, 10},    {GREY_0, 9, 9, 11},    {GREY_1, 15, 15, 18},
    {GREY_2, 21, 21, 25},  {GREY_3, 28, 28, 32},  {GREY_4, 35, 35, 39},  {GREY_5, 42, 42, 46},
    {GREY_6, 49, 49, 53},  {GREY_7, 56, 56, 59},  {TITLE, 63, 47, 20},   {STEEL_0, 8, 11, 20},
    {STEEL_1, 13, 18, 29}, {STEEL_2, 19, 26, 38}, {STEEL_3, 27, 35, 47}, {STEEL_4, 36, 44, 55},
    {STEEL_5, 46, 53, 61}, {YES, 12, 40, 16},     {NO, 46, 12, 10},      {PAPER, 60, 60, 62},
    {WHITE, 63, 63, 63},
};

} // namespace

void apply(Palette& pal) {
    for (const Entry& e : UI_COLOURS) {
        // Three bytes per index, in the order red, green, blue. Indices without a table entry keep
        // what the palette held.
        pal[e.index * 3] = e.r;
        pal[e.index * 3 + 1] = e.g;
        pal[e.index * 3 + 2] = e.b;
    }
}

Rgb colour(uint8_t index) {
    for (const Entry& e : UI_COLOURS) {
        // 63 becomes 1.0 and 42 about 0.667; multiplying by 63 and rounding gives the table value
        // back.
        if (e.index == index) return {float(e.r) / 63.f, float(e.g) / 63.f, float(e.b) / 63.f};
    }
    // An index outside the table yields a default Rgb, not an error.
    return {};
}

} // namespace datagen::ui
