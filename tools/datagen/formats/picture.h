// The two kinds of picture the generator works with: a true-colour canvas that motifs and
// backgrounds are rendered into, and the indexed 320 x 200 picture with its 6-bit palette that
// the game loads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datagen {

inline constexpr int W = 320;
inline constexpr int H = 200;
inline constexpr int PIXELS = W * H;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb rgb(float r, float g, float b) { return {r, g, b}; }
// From 8-bit components, the way colours are easiest to pick.
inline Rgb hex(uint32_t v) {
    return {float((v >> 16) & 0xFF) / 255.f, float((v >> 8) & 0xFF) / 255.f,
            float(v & 0xFF) / 255.f};
}
inline Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Components 0..1 (values outside are clamped when quantised).
struct RgbImage {
    std::vector<Rgb> px = std::vector<Rgb>(PIXELS);
    Rgb& at(int x, int y) { return px[y * W + x]; }
    const Rgb& at(int x, int y) const { return px[y * W + x]; }
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < W && y < H) px[y * W + x] = c;
    }
    void blend(int x, int y, Rgb c, float alpha) {
        if (x >= 0 && y >= 0 && x < W && y < H && alpha > 0) {
            Rgb& p = px[y * W + x];
            p = mix(p, c, alpha > 1 ? 1 : alpha);
        }
    }
};

// 256 entries of red, green, blue, 6-bit DAC values.
using Palette = std::array<uint8_t, 768>;

struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(PIXELS);
    Palette pal = {};
    uint8_t& at(int x, int y) { return px[y * W + x]; }
    uint8_t at(int x, int y) const { return px[y * W + x]; }
};

} // namespace datagen
