// PUZK005.MCP, the score has run out: an hourglass with its sand all below.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

namespace datagen {

Screen make_score_exhausted(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK005.MCP", lang);
    RgbImage img = backdrop(51, hex(0x181828), hex(0x040408));
    glow(img, 160, 100, 120, hex(0x302418), 1.f);
    // The glass: two bulbs meeting at a waist, the sand heaped in the lower one.
    const Rgb wood = hex(0x6A3A1A), glass = hex(0x8AA8C0), sand = hex(0xE0B060);
    fill_poly(img, {122, 44, 198, 44, 166, 98, 198, 152, 122, 152, 154, 98}, glass, 0.35f);
    fill_poly(img, {130, 150, 190, 150, 176, 128, 160, 118, 144, 128}, sand);
    line(img, 160, 100, 160, 118, 1.f, sand, 0.8f);
    fill_rect(img, 112, 36, 208, 44, wood);
    fill_rect(img, 112, 152, 208, 160, wood);
    line(img, 118, 44, 118, 152, 3, hex(0x4A2810));
    line(img, 202, 44, 202, 152, 3, hex(0x4A2810));
    line(img, 126, 48, 152, 96, 1, hex(0xD0E8FF), 0.5f);
    const auto titles = [](RgbImage& im, Lang l) {
        const std::string top = label(l, "DIE PUNKTE"), bottom = label(l, "SIND AUFGEBRAUCHT");
        title_text(im, title_x(top, 2), 8, top, 2, hex(0xFFC080), hex(0xE05030));
        title_text(im, title_x(bottom, 1), 168, bottom, 1, hex(0xFFE0C0), hex(0xE0A080));
    };
    s.pic = finish_with_words(img, lang, titles);
    Canvas c(s.pic);
    c.fill({0, 184, 319, 199}, ui::BLACK);
    c.hline(0, 319, 183, ui::MAROON);
    return s;
}

} // namespace datagen
