// PUZK008.MCP, the highscore screens: a title whose letters and the bars behind it run
// through colours 143 to 191, which the game rotates; a dark table ground; reset and continue.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

#include "platform/machine/bios_font.h"

#include <cmath>

namespace datagen {

namespace {
constexpr int CYCLE_FIRST = cycles::HIGHSCORE_FIRST, CYCLE_LAST = cycles::HIGHSCORE_LAST,
              CYCLE_COUNT = CYCLE_LAST - CYCLE_FIRST + 1;
}

Screen make_highscores(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK008.MCP", lang);
    RgbImage img = backdrop(81, hex(0x100828), hex(0x04020C));
    Rng rng(3);
    for (int i = 0; i < 90; ++i) {
        const float x = rng.range(0, W), y = rng.range(0, 80), b = rng.range(0.3f, 1.f);
        img.set(int(x), int(y), {b, b, b * 0.9f + 0.1f});
    }
    std::vector<uint8_t> free_indices = index_range(1, CYCLE_FIRST - 1);
    for (int i = CYCLE_LAST + 1; i <= 223; ++i) free_indices.push_back(uint8_t(i));
    s.pic = finish(img, free_indices);
    // A bright rainbow loop with no dark step: the game's score column is drawn in
    // cycles::HIGHSCORE_SCORE, which lies in this range, so every colour of the cycle must read
    // on the dark table.
    const std::vector<Rgb> loop = {hex(0xFF5050), hex(0xFFB040), hex(0xF0F060), hex(0x60F080),
                                   hex(0x60D0FF), hex(0xA080FF), hex(0xFF60D0), hex(0xFF5050)};
    paint_cycle(s.pic.pal, CYCLE_FIRST, CYCLE_LAST, loop);
    Canvas c(s.pic);
    // Thin copper bars above and below the title.
    for (int x = 0; x < W; ++x) {
        for (int k = 0; k < 2; ++k) {
            c.put(x, 14 + k, uint8_t(CYCLE_FIRST + (x / 3 + k) % CYCLE_COUNT));
            c.put(x, 68 + k, uint8_t(CYCLE_FIRST + (CYCLE_COUNT * 4 - x / 3 + k) % CYCLE_COUNT));
        }
    }
    // The title, 3x, each glyph row a step further round the cycle so colour runs down it.
    const std::string title = "HIGHSCORES";
    const int scale = 3, tx = (W - Canvas::text_width(title, scale)) / 2, ty = 26;
    c.text(tx + 2, ty + 2, title, ui::BLACK, scale);
    int px = tx;
    for (unsigned char ch : title) {
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (!(pc::BIOS_FONT[ch][row] & (1u << col))) continue;
                for (int sy = 0; sy < scale; ++sy) {
                    for (int sx = 0; sx < scale; ++sx) {
                        const int y = ty + row * scale + sy;
                        c.put(px + col * scale + sx, y,
                              uint8_t(CYCLE_FIRST + (y * 2 + px / 6) % CYCLE_COUNT));
                    }
                }
            }
        }
        px += 6 * scale;
    }
    c.text_centred(160, 58, label(lang, "DIE BESTEN SIEBEN"), ui::GREY_6, 1, ui::BLACK);
    c.panel({6, 82, 316, 178}); // the column header ends at x 308
    c.fill({0, 182, 319, 199}, ui::NAVY);
    c.hline(0, 319, 181, ui::BLUE_2);
    const Rect reset = result_fields::RESET, next = result_fields::CONTINUE;
    c.button(reset, cp437(label(lang, "LÖSCHEN")));
    c.button(next, "OK");
    s.fields = {{"reset", reset}, {"continue", next}};
    return s;
}

} // namespace datagen
