#include "tools/datagen/formats/pcx.h"

#include "tools/datagen/formats/bytes.h"

namespace datagen {

uint8_t palette_byte(uint8_t c6) {
    // The smallest v with v * 63 / 255 == c6.
    return static_cast<uint8_t>((c6 * 255 + 62) / 63);
}

std::vector<uint8_t> encode_pcx(const Picture& pic) {
    ByteWriter out;
    out.u8(0x0A); // manufacturer
    out.u8(5);    // version 3.0 with a 256-colour palette
    out.u8(1);    // run-length encoding
    out.u8(8);    // bits per pixel
    out.u16(0);
    out.u16(0);
    out.u16(W - 1);
    out.u16(H - 1);
    out.u16(320); // dots per inch
    out.u16(200);
    out.zeros(48); // 16-colour palette, unused at 8 bits
    out.u8(0);
    out.u8(1);  // planes
    out.u16(W); // bytes per line
    out.u16(1); // palette info: colour
    out.u16(W); // screen size
    out.u16(H);
    out.zeros(128 - out.size());

    // Runs end at every row end, as PCX readers expect; values of C0h and above, which would
    // read as a run count, go out as runs of one.
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = &pic.px[y * W];
        int x = 0;
        while (x < W) {
            int run = 1;
            while (x + run < W && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 0xC0) {
                out.u8(0xC0u | unsigned(run));
            }
            out.u8(row[x]);
            x += run;
        }
    }
    out.u8(0x0C);
    for (uint8_t c : pic.pal) out.u8(palette_byte(c));
    return out.bytes();
}

} // namespace datagen
