#include "tools/datagen/motifs/measure.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

struct Lab {
    float l, a, b;
};

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float lab_f(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; }

// A 6-bit DAC colour as the eye sees it on an sRGB screen (D65 white).
Lab to_lab(uint8_t r6, uint8_t g6, uint8_t b6) {
    const float r = linear(float(r6) / 63.f), g = linear(float(g6) / 63.f),
                b = linear(float(b6) / 63.f);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const float fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {116.f * fy - 16.f, 500.f * (fx - fy), 200.f * (fy - fz)};
}

} // namespace

float colour_distance(const uint8_t* a, const uint8_t* b) {
    const Lab u = to_lab(a[0], a[1], a[2]), v = to_lab(b[0], b[1], b[2]);
    return std::sqrt((u.l - v.l) * (u.l - v.l) + (u.a - v.a) * (u.a - v.a) +
                     (u.b - v.b) * (u.b - v.b));
}

PieceMeasure measure_pieces(const uint8_t* px, const uint8_t* pal) {
    std::array<Lab, 256> lab;
    for (int i = 0; i < 256; ++i)
        lab[size_t(i)] = to_lab(pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]);
    // Block means: piece, then 100 blocks.
    std::array<std::array<Lab, 100>, PIECES> blocks;
    for (int p = 0; p < PIECES; ++p) {
        const int x0 = (p % 8) * 40, y0 = (p / 8) * 40;
        for (int b = 0; b < 100; ++b) {
            Lab sum = {0, 0, 0};
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const Lab& c = lab[px[(y0 + (b / 10) * 4 + y) * 320 + x0 + (b % 10) * 4 + x]];
                    sum.l += c.l;
                    sum.a += c.a;
                    sum.b += c.b;
                }
            }
            blocks[size_t(p)][size_t(b)] = {sum.l / 16.f, sum.a / 16.f, sum.b / 16.f};
        }
    }
    PieceMeasure m;
    m.nearest.fill(1e9f);
    for (int p = 0; p < PIECES; ++p) {
        for (int q = p + 1; q < PIECES; ++q) {
            float sum = 0;
            for (int b = 0; b < 100; ++b) {
                const Lab &u = blocks[size_t(p)][size_t(b)], &v = blocks[size_t(q)][size_t(b)];
                sum += (u.l - v.l) * (u.l - v.l) + (u.a - v.a) * (u.a - v.a) +
                       (u.b - v.b) * (u.b - v.b);
            }
            const float d = std::sqrt(sum / 100.f);
            m.nearest[size_t(p)] = std::min(m.nearest[size_t(p)], d);
            m.nearest[size_t(q)] = std::min(m.nearest[size_t(q)], d);
        }
    }
    std::array<float, PIECES> sorted = m.nearest;
    std::sort(sorted.begin(), sorted.end());
    for (float d : m.nearest) m.lookalikes += d < LOOKALIKE_DISTANCE;
    float sum = 0;
    for (int i = 0; i < 10; ++i) sum += sorted[size_t(i)];
    m.clarity = sum / 10.f;
    return m;
}

} // namespace datagen
