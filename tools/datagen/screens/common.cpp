/*
 * Shared steps for painting a screen: a grainy gradient ground and shaded BIOS-font lettering are
 * drawn in true colour on an RgbImage, then finish reduces it to a Picture with a palette. What
 * must keep exact palette indices, such as colour loops and the pointer image, is put in after
 * that, straight into the palette or through a Canvas.
 */
#include "platform/machine/bios_font.h"
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

#include <cmath>

namespace datagen {

RgbImage backdrop(uint32_t seed, Rgb top, Rgb bottom, float grain) {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        const Rgb row = mix(top, bottom, float(y) / float(H - 1));
        for (int x = 0; x < W; ++x) {
            const float n = (fbm(float(x) / 23.f, float(y) / 23.f, seed, 3) - 0.5f) * grain * 4;
            img.at(x, y) = add(row, {n, n, n * 1.2f});
        }
    }
    return img;
}

void title_text(RgbImage& img, int x, int y, const std::string& s, int scale, Rgb top, Rgb bottom,
                bool shadow) {
    // Pass 0 draws the dark shadow, moved right and down by one font pixel, and pass 1 the letters
    // over it; without a shadow the loop starts at pass 1.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        int px = x + (pass == 0 ? scale : 0);
        const int py = y + (pass == 0 ? scale : 0);
        for (unsigned char ch : s) {
            if (ch == ' ') {
                px += 3 * scale;
                continue;
            }
            for (int row = 0; row < 8; ++row) {
                for (int col = 0; col < 5; ++col) {
                    // Bit 0 is the leftmost column. The unsigned ch keeps character codes above
                    // 127 from becoming negative indices.
                    if (!(pc::BIOS_FONT[ch][row] & (1u << col))) continue;
                    for (int sy = 0; sy < scale; ++sy) {
                        const Rgb c =
                            pass == 0
                                ? Rgb{0.02f, 0.02f, 0.04f}
                                : mix(top, bottom, float(row * scale + sy) / float(8 * scale - 1));
                        for (int sx = 0; sx < scale; ++sx)
                            img.set(px + col * scale + sx, py + row * scale + sy, c);
                    }
                }
            }
            px += 6 * scale;
        }
    }
}

int title_x(const std::string& s, int scale) { return (W - Canvas::text_width(s, scale)) / 2; }

Picture finish(const RgbImage& img, const std::vector<uint8_t>& free_indices) {
    return finish(img, free_indices, img);
}

Picture finish(const RgbImage& img, const std::vector<uint8_t>& free_indices,
               const RgbImage& palette_from) {
    Picture pic;
    ui::apply(pic.pal);
    quantize_like({&palette_from}, {&img}, free_indices, pic.pal, {&pic});
    return pic;
}

Picture finish_with_words(RgbImage img, Lang lang,
                          const std::function<void(RgbImage&, Lang)>& words) {
    // Copied before any words are painted. The palette comes from the German version whatever the
    // language, so the translated pictures share its colours.
    RgbImage german = img;
    words(german, Lang::German);
    words(img, lang);
    return finish(img, index_range(1, 223), german);
}

void paint_cycle(Palette& pal, int first, int last, const std::vector<Rgb>& loop) {
    const int count = last - first + 1;
    for (int i = 0; i < count; ++i) {
        // Dividing by count, not count - 1, stops one step short of the loop's end: 49 entries
        // finish at 48/49. A loop whose last colour repeats its first therefore wraps without a
        // doubled entry.
        const Rgb c = ramp(loop, float(i) / float(count));
        const int idx = first + i;
        // Palette components run from 0 to 63, so 0.5 becomes 32.
        pal[idx * 3] = uint8_t(std::lround(c.r * 63));
        pal[idx * 3 + 1] = uint8_t(std::lround(c.g * 63));
        pal[idx * 3 + 2] = uint8_t(std::lround(c.b * 63));
    }
}

void draw_pointer_image(Canvas& c, int x, int y) {
    // An arrow with a dark rim; 0 around it is transparent.
    static const char* const ARROW[9] = {
        "##.......", "#O#......", "#OO#.....", "#OOO#....", "#OOOO#...",
        "#OOOOO#..", "#OO####..", "##.#OO#..", ".....##..",
    };
    for (int j = 0; j < 9; ++j) {
        for (int i = 0; i < 9; ++i) {
            const char p = ARROW[j][i];
            c.put(x + i, y + j, p == '#' ? ui::DEEP : (p == 'O' ? ui::WHITE : ui::BLACK));
        }
    }
}

} // namespace datagen
