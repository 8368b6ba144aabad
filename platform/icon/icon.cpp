#include "platform/icon/icon.h"

#include <algorithm>
#include <cmath>

namespace pc {
namespace {

struct Colour {
    float r, g, b;
};

Colour hex_colour(uint32_t v) {
    return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f};
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour lighter(Colour c) {
    return {std::min(1.f, c.r + 0.2f), std::min(1.f, c.g + 0.2f), std::min(1.f, c.b + 0.2f)};
}

// The studio card's mark in its own units: three square tiles of 23 on a pitch of 26 and a
// fourth standing on its corner, 52 units across in all.
constexpr float MARK = 52.f;
constexpr float TILE = 23.f, PITCH = 26.f, RIM = 3.f;

// The colour of one point of the icon, u and v from 0 to 1; false where it is transparent.
bool sample(float u, float v, Colour& out) {
    // A rounded square of the title picture's sky, with the gold of the intro's band as rim.
    constexpr float margin = 1.f / 32.f, radius = 0.2f;
    const float dx = std::max({margin + radius - u, u - (1.f - margin - radius), 0.f});
    const float dy = std::max({margin + radius - v, v - (1.f - margin - radius), 0.f});
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > radius) return false;
    const float t = (v - margin) / (1.f - 2 * margin);
    out = t < 0.5f ? mix(hex_colour(0x0A1440), hex_colour(0x2A2A78), t * 2)
                   : mix(hex_colour(0x2A2A78), hex_colour(0x683070), t * 2 - 1);
    if (d > radius - 0.035f) {
        out = hex_colour(0xF0C050);
        return true;
    }
    // The mark, centred and filling two thirds of the icon.
    const float scale = MARK / 0.66f;
    const float x = (u - 0.5f) * scale + MARK / 2, y = (v - 0.5f) * scale + MARK / 2;
    const Colour tiles[4] = {hex_colour(0xE04040), hex_colour(0xF0C040), hex_colour(0x40A0E0),
                             hex_colour(0x50C060)};
    for (int i = 0; i < 3; ++i) {
        const float tx = float(i % 2) * PITCH, ty = float(i / 2) * PITCH;
        if (x >= tx && x < tx + TILE && y >= ty && y < ty + TILE) {
            out = y < ty + RIM ? lighter(tiles[i]) : tiles[i];
            return true;
        }
    }
    const float cx = PITCH + 12.f, cy = PITCH + 12.f;
    if (std::fabs(x - cx) + std::fabs(y - cy) <= 14.f) out = tiles[3];
    return true;
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

} // namespace

std::vector<uint8_t> render_icon(int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    // 8 x 8 samples a pixel, averaged with their opacity, for smooth edges at every size.
    constexpr int N = 8;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < N; ++sy) {
                for (int sx = 0; sx < N; ++sx) {
                    Colour c{};
                    const float u = (float(px) + (float(sx) + 0.5f) / N) / float(size);
                    const float v = (float(py) + (float(sy) + 0.5f) / N) / float(size);
                    if (!sample(u, v, c)) continue;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += 1;
                }
            }
            uint8_t* p = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(size) +
                                static_cast<size_t>(px)) *
                               4];
            if (a > 0) {
                p[0] = byte(r / a);
                p[1] = byte(g / a);
                p[2] = byte(b / a);
            }
            p[3] = byte(a / (N * N));
        }
    }
    return rgba;
}

} // namespace pc
