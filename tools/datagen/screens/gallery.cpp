// PUZK003.MCP, the gallery before any puzzle is solved: an empty frame on a wall.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

namespace datagen {

Screen make_empty_gallery(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK003.MCP", lang);
    RgbImage img;
    // Striped wallpaper above a wooden wainscot.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Integer division makes bands eight pixels wide: x 0 to 7 stay plain, 8 to 15 are
            // lightened.
            const float stripe = (x / 8) % 2 ? 0.04f : 0.f;
            const float n = fbm(float(x) / 40.f, float(y) / 40.f, 3, 3) * 0.06f;
            // Below y 150 the noise changes ten times faster across than down, which stretches it
            // into upright wood grain.
            Rgb c = y < 150 ? add(hex(0x5A2E3A), {stripe + n, stripe * 0.6f + n, stripe * 0.6f + n})
                            : mix(hex(0x4A2A16), hex(0x2A160A),
                                  fbm(float(x) / 6.f, float(y) / 60.f, 4, 3));
            img.at(x, y) = c;
        }
    }
    fill_rect(img, 0, 148, 320, 152, hex(0x1A0E06));
    // The empty gilt frame with its spotlight.
    glow(img, 160, 20, 150, hex(0x403020), 1.f);
    // Each rectangle lies four pixels inside the one before and covers its middle, so the order
    // matters; the last is the empty picture area.
    fill_rect(img, 92, 34, 228, 122, hex(0xC89A3A));
    fill_rect(img, 96, 38, 224, 118, hex(0x8A6420));
    fill_rect(img, 100, 42, 220, 114, hex(0xE0C070));
    fill_rect(img, 104, 46, 216, 110, hex(0x2A1A1E));
    line(img, 160, 10, 126, 34, 1, hex(0x202020));
    line(img, 160, 10, 194, 34, 1, hex(0x202020));
    // Drawn after the two lines, to cover the point where they meet.
    fill_circle(img, 160, 10, 2.5f, hex(0xA08040));
    // All wording follows this step in UI indices, so the language cannot affect the quantized
    // colours.
    s.pic = finish(img, index_range(1, 223));
    Canvas c(s.pic);
    c.text_centred(160, 70, label(lang, "NOCH LEER"), ui::GREY_6, 2, ui::BLACK);
    c.panel({20, 160, 299, 193});
    // The table is searched by the unconverted German text, so label comes first and cp437
    // converts its result.
    c.text_centred(160, 168, cp437(label(lang, "DIE GALERIE ZEIGT JEDES GELÖSTE PUZZLE.")),
                   ui::WHITE, 1, ui::BLACK);
    c.text_centred(160, 180, cp437(label(lang, "KLICKEN, UM ZURÜCKZUKEHREN.")), ui::YELLOW, 1,
                   ui::BLACK);
    return s;
}

} // namespace datagen
