// PUZK007.MCP, a puzzle's table after a result: a trophy above a light table panel, where the
// game writes its black header and coloured rows; the continue button at the bottom right.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

#include <cmath>

namespace datagen {

Screen make_result_table(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK007.MCP", lang);
    RgbImage img = backdrop(71, hex(0x203060), hex(0x080C20));
    // Rays behind the cup.
    for (int y = 0; y < 86; ++y) {
        for (int x = 0; x < W; ++x) {
            const float a = std::atan2(float(y) - 60.f, float(x) - 160.f);
            const float ray = (int((a + 3.2f) * 8.f) % 2) ? 0.05f : 0.f;
            img.at(x, y) = add(img.at(x, y), {ray, ray, ray * 0.5f});
        }
    }
    const Rgb gold = hex(0xF0C040), dark_gold = hex(0xA07020);
    fill_poly(img, {136, 14, 184, 14, 178, 42, 166, 52, 154, 52, 142, 42}, gold);
    fill_poly(img, {160, 14, 184, 14, 178, 42, 166, 52, 160, 52}, dark_gold, 0.6f);
    line(img, 138, 20, 128, 26, 3, gold);
    line(img, 128, 26, 140, 38, 3, gold);
    line(img, 182, 20, 192, 26, 3, dark_gold);
    line(img, 192, 26, 180, 38, 3, dark_gold);
    fill_rect(img, 156, 52, 164, 62, dark_gold);
    fill_rect(img, 146, 62, 174, 70, gold);
    line(img, 146, 18, 150, 36, 2, hex(0xFFF0C0), 0.7f);
    s.pic = finish_with_words(img, lang, [](RgbImage& im, Lang l) {
        title_text(im, 14, 30, label(l, "ERGEBNIS"), 2, hex(0xFFFFFF), hex(0xA0C0FF));
    });
    Canvas c(s.pic);
    // Table panel: a mid tone, light enough for the black header and dark enough for the
    // coloured rows.
    c.frame({10, 84, 309, 177}, ui::BLACK);
    c.raised({11, 85, 308, 176}, ui::STEEL_2, ui::STEEL_4, ui::STEEL_0);
    c.hline(14, 305, 101, ui::STEEL_1);
    c.fill({0, 182, 319, 199}, ui::NAVY);
    c.hline(0, 319, 181, ui::BLUE_2);
    const Rect next = result_fields::CONTINUE;
    c.button(next, "OK");
    s.fields = {{"continue", next}};
    return s;
}

} // namespace datagen
