// PUZK004.MCP, the completion screen: a tunnel of rings in colours 80 to 128, which the game
// rotates every frame so the rings stream outwards, behind a banner for the two score lines.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

#include <cmath>

namespace datagen {

namespace {
constexpr int CYCLE_FIRST = cycles::COMPLETE_FIRST, CYCLE_LAST = cycles::COMPLETE_LAST,
              CYCLE_COUNT = CYCLE_LAST - CYCLE_FIRST + 1;
}

Screen make_completion(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK004.MCP", lang);
    // Every pixel outside the panels belongs to the cycle; the rest of the palette is unused.
    ui::apply(s.pic.pal);

    // The cycle: a smooth loop through violet, rose, gold and teal, never black, so the rings
    // glow as they move.
    const std::vector<Rgb> loop = {hex(0x301070), hex(0xA02090), hex(0xF06040), hex(0xF8C840),
                                   hex(0x40C0A0), hex(0x2050C0), hex(0x301070)};
    paint_cycle(s.pic.pal, CYCLE_FIRST, CYCLE_LAST, loop);
    // Rings around the title's centre with a gentle two-armed twist, so rotating the colours
    // makes them stream outwards and turn.
    const float cx = 160, cy = 94;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float dx = float(x) - cx, dy = (float(y) - cy) * 1.4f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            const float v = 60.f * std::log(d + 8.f) / 3.f + a * 49.f / 6.2831853f * 2.f;
            int k = int(std::floor(-v)) % CYCLE_COUNT;
            if (k < 0) k += CYCLE_COUNT;
            s.pic.at(x, y) = uint8_t(CYCLE_FIRST + k);
        }
    }
    Canvas c(s.pic);
    c.panel({8, 22, 311, 52});
    // The title with a black outline and shadow, to stand on the moving colours.
    for (int dy = -1; dy <= 3; ++dy) {
        for (int dx = -1; dx <= 3; ++dx)
            c.text_centred(160 + dx, 82 + dy, label(lang, "GESCHAFFT!"), ui::BLACK, 3);
    }
    c.text_centred(160, 82, label(lang, "GESCHAFFT!"), ui::YELLOW, 3);
    c.panel({60, 150, 259, 178});
    c.text_centred(160, 160, cp437(label(lang, "PUZZLE GELÖST")), ui::YELLOW, 1, ui::BLACK);
    return s;
}

} // namespace datagen
