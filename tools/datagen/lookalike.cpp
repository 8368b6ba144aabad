/*
 * Converts the palette to CIELAB once, averages each piece's blocks through that table, then
 * compares every pair of pieces. Averaging is done on Lab values, not on palette bytes, so the
 * means are in the same space as the distances. The pixels must be a full 320 x 200 picture, since
 * its size is fixed in the index arithmetic.
 */
#include "tools/datagen/lookalike.h"

#include <cmath>
#include <limits>

namespace datagen {

namespace {

double linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double lab_f(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

// The DAC's 6-bit value as the screen shows it in 8 bits.
uint8_t expand6(uint8_t v) {
    // Copies the top two bits into the low two, so 63 becomes 252 + 3 = 255 and full white stays
    // full.
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

} // namespace

Lab lab_from_srgb(uint8_t r8, uint8_t g8, uint8_t b8) {
    const double r = linear(r8), g = linear(g8), b = linear(b8);
    // x and z are divided by the D65 white point, so white gives about 1 on all three axes and a
    // and b near 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double delta_e(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

LookAlikes measure_look_alikes(const uint8_t* pixels, const uint8_t* palette6) {
    std::array<Lab, 256> colours;
    for (int i = 0; i < 256; ++i) {
        colours[i] = lab_from_srgb(expand6(palette6[i * 3] & 63), expand6(palette6[i * 3 + 1] & 63),
                                   expand6(palette6[i * 3 + 2] & 63));
    }
    // 40 pieces of 10 x 10 blocks of 4 x 4 pixels.
    std::array<std::array<Lab, 100>, PIECES> looks;
    for (int p = 0; p < PIECES; ++p) {
        const int px = (p % 8) * 40, py = (p / 8) * 40;
        for (int k = 0; k < 100; ++k) {
            // Piece 11 starts at (120, 40); its block 37 starts at (120 + 28, 40 + 12) = (148,
            // 52).
            const int bx = px + (k % 10) * 4, by = py + (k / 10) * 4;
            Lab sum;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const Lab& c = colours[pixels[(by + y) * 320 + bx + x]];
                    sum.l += c.l;
                    sum.a += c.a;
                    sum.b += c.b;
                }
            }
            looks[p][k] = {sum.l / 16, sum.a / 16, sum.b / 16};
        }
    }
    LookAlikes out;
    out.nearest.fill(std::numeric_limits<double>::infinity());
    for (int p = 0; p < PIECES; ++p) {
        for (int q = p + 1; q < PIECES; ++q) {
            double sq = 0;
            for (int k = 0; k < 100; ++k) {
                const double d = delta_e(looks[p][k], looks[q][k]);
                sq += d * d;
            }
            const double rms = std::sqrt(sq / 100);
            // Each pair is visited once, so its distance has to be offered to both pieces.
            if (rms < out.nearest[p]) out.nearest[p] = rms;
            if (rms < out.nearest[q]) out.nearest[q] = rms;
        }
    }
    // The limit itself counts as alike, and both pieces of a close pair are counted.
    for (double d : out.nearest)
        out.count += d <= LOOK_ALIKE_DISTANCE;
    return out;
}

} // namespace datagen
