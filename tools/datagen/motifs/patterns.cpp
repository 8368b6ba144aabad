// Fractals, patterns and textures of nature (motifs.cpp puts them in order).
#include "tools/datagen/motifs/parts.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace datagen::motifs {

static Rgb escape_colour(float t, const std::vector<Rgb>& stops) {
    return ramp(stops, std::fmod(t, 1.f));
}

// A view into the valley between the main bulb and its largest neighbour, where spirals of
// filaments fill the whole frame. Four samples a pixel and a continuous escape count keep
// the bands smooth instead of speckled.
RgbImage mandelbrot() {
    RgbImage img;
    const double cx = -0.7465, cy = 0.1237, width = 0.006;
    const std::vector<Rgb> stops = {hex(0x0A0830), hex(0x1C3C90), hex(0x50A0E0), hex(0xF0F0E0),
                                    hex(0xF0B040), hex(0xB04020), hex(0x401030), hex(0x0A0830)};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            Rgb sum = {0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                const double re = cx + (double(x) + 0.25 + 0.5 * (s & 1) - 160) / 320 * width;
                const double im = cy + (double(y) + 0.25 + 0.5 * (s >> 1) - 100) / 320 * width;
                double zr = 0, zi = 0;
                int n = 0;
                while (n < 700 && zr * zr + zi * zi < 256) {
                    const double t = zr * zr - zi * zi + re;
                    zi = 2 * zr * zi + im;
                    zr = t;
                    ++n;
                }
                if (n == 700) {
                    sum = add(sum, hex(0x060414));
                    continue;
                }
                const double smooth = double(n) + 1 - std::log2(std::log2(zr * zr + zi * zi) / 2);
                sum = add(sum, escape_colour(float(std::log(smooth) * 0.9), stops));
            }
            img.at(x, y) = scale(sum, 0.25f);
        }
    }
    return img;
}

RgbImage julia() {
    RgbImage img;
    const std::complex<double> c(-0.8, 0.156);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            std::complex<double> z((double(x) - 160) / 110, (double(y) - 100) / 110);
            int n = 0;
            while (n < 200 && std::norm(z) < 16) {
                z = z * z + c;
                ++n;
            }
            const float t =
                n == 200 ? 0.f : (float(n) - float(std::log2(std::log2(std::norm(z))))) / 30.f;
            img.at(x, y) = n == 200
                               ? hex(0x200818)
                               : escape_colour(t, {hex(0x081018), hex(0x10806A), hex(0xE0F080),
                                                   hex(0xF04060), hex(0x300A40), hex(0x081018)});
        }
    }
    // The far field around the set is lit unevenly, so its corners differ too.
    mottle(img, 0, 199, 221, 0.3f, 40);
    light_from(img, 40, 30, 90, hex(0x103040), 0.5f);
    light_from(img, 290, 180, 90, hex(0x301030), 0.5f);
    return img;
}

// Voronoi cells with dark leading: the stained-glass window.
RgbImage stained_glass() {
    RgbImage img;
    Rng rng(231);
    std::vector<float> px, py;
    std::vector<Rgb> pc;
    const Rgb glass[6] = {hex(0xC02030), hex(0x2040B0), hex(0xF0B020),
                          hex(0x208040), hex(0x8030A0), hex(0x40A0D0)};
    for (int i = 0; i < 90; ++i) {
        px.push_back(rng.range(0, W));
        py.push_back(rng.range(0, H));
        pc.push_back(glass[rng.below(6)]);
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float d1 = 1e9f, d2 = 1e9f;
            int best = 0;
            for (size_t i = 0; i < px.size(); ++i) {
                const float dx = float(x) - px[i], dy = float(y) - py[i], d = dx * dx + dy * dy;
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    best = int(i);
                } else if (d < d2) {
                    d2 = d;
                }
            }
            const float edge = std::sqrt(d2) - std::sqrt(d1);
            const float light = 0.75f + 0.35f * fbm(float(x) / 25.f, float(y) / 25.f, 232, 3) -
                                0.002f * std::sqrt(d1);
            img.at(x, y) = edge < 1.6f ? hex(0x141418) : scale(pc[best], light);
        }
    }
    return img;
}

RgbImage truchet() {
    RgbImage img;
    Rng rng(241);
    // 14 px tiles do not divide the 40 px pieces, so no two pieces cut the maze alike, and the
    // path's colour flows over the picture in both directions, not along its diagonals alone.
    const int cell = 14;
    for (int cy = 0; cy < H / cell + 1; ++cy) {
        for (int cx = 0; cx < W / cell + 1; ++cx) {
            const bool flip = rng.uniform() < 0.5f;
            const float width = rng.range(1.8f, 2.6f);
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const int px = cx * cell + x, py = cy * cell + y;
                    if (px >= W || py >= H) continue;
                    const float u = float(x) + 0.5f, v = float(y) + 0.5f;
                    const float fu = flip ? float(cell) - u : u;
                    const float d1 = std::fabs(std::hypot(fu, v) - cell / 2.f);
                    const float d2 =
                        std::fabs(std::hypot(fu - float(cell), v - float(cell)) - cell / 2.f);
                    const float d = std::min(d1, d2);
                    const float fx = float(px) / W, fy = float(py) / H;
                    const float t = clamp01(0.62f * fx + 0.22f * fy +
                                            0.3f * (fbm(fx * 2.5f, fy * 2.5f, 242, 3) - 0.5f));
                    const Rgb path = scale(ramp({hex(0xF0D060), hex(0xE06040), hex(0xB050B0),
                                                 hex(0x40A0E0), hex(0x60D090)},
                                                t),
                                           1.05f - 0.35f * fy);
                    const Rgb ground =
                        ramp({hex(0x282040), hex(0x183040), hex(0x203024)},
                             clamp01(fy * 0.7f + 0.5f * fbm(fx * 3.f, fy * 3.f, 243, 3) - 0.1f));
                    img.set(px, py, d < width ? path : (d < width + 0.8f ? hex(0x101018) : ground));
                }
            }
        }
    }
    return img;
}

RgbImage mosaic() {
    RgbImage img;
    fill_all(img, hex(0xD8D0C0));
    for (int y = 0; y < H; y += 7) {
        for (int x = (y / 7) % 2 * 3; x < W; x += 7) {
            const float fx = float(x) / W, fy = float(y) / H;
            // A sun over waves, laid in tesserae.
            const float d = std::hypot(fx - 0.5f, (fy - 0.45f) * 0.62f);
            Rgb c;
            if (d < 0.14f) {
                c = ramp({hex(0xF8E060), hex(0xF09020)}, d / 0.14f);
            } else if (fx > 0.14f && fx < 0.3f && fy > 0.7f && fy < 0.78f &&
                       fy < 0.78f - (fx < 0.18f ? 0.18f - fx : (fx > 0.26f ? fx - 0.26f : 0))) {
                c = hex(0x703820); // a boat's hull laid in the waves
            } else if (fx > 0.2f && fx < 0.27f && fy > 0.6f && fy < 0.7f &&
                       fx - 0.2f < (0.7f - fy) * 0.9f) {
                c = hex(0xF0E8D0);
            } else if (std::hypot((fx - 0.72f) * 2.4f, fy - 0.86f) < 0.05f) {
                c = hex(0xF07830); // a fish
            } else if (fy > 0.6f + 0.05f * std::sin(fx * 30.f + fy * 10.f)) {
                const bool crest = std::fmod(fy * 14.f + std::sin(fx * 12.f) * 0.6f, 1.f) < 0.16f;
                c = crest ? hex(0xC8E0F0)
                          : ramp({hex(0x30B0B0), hex(0x2080C0), hex(0x103070), hex(0x302870)},
                                 clamp01(0.45f * fx + (fy - 0.6f) * 1.6f));
            } else if (int(std::atan2(fy - 0.45f, fx - 0.5f) * 6.f + 20.f) % 2) {
                c = hex(0xE8A040);
            } else {
                c = hex(0xB84030);
            }
            const float k = 0.85f + 0.3f * noise(float(x), float(y), 251);
            fill_rect(img, float(x), float(y), float(x) + 6, float(y) + 6, scale(c, k));
        }
    }
    return img;
}

RgbImage lavender() {
    RgbImage img;
    sky(img, 90, {hex(0xC07860), hex(0xF0B880)});
    clouds(img, 0, 80, 264, hex(0xF0C8A0), 0.5f);
    clouds(img, 0, 50, 265, hex(0x905868), 0.35f);
    mottle(img, 0, 90, 266, 0.25f, 36);
    fill_circle(img, 240, 70, 16, hex(0xFFE8C0));
    birds(img, 267, 9, 10, 8, 310, 60, hex(0x402030));
    hills(img, 82, 10, 70, 261, hex(0x8080A0), hex(0x606088));
    for (int y = 84; y < H; ++y) {
        const float t = float(y - 84) / 116.f;
        for (int x = 0; x < W; ++x) {
            const float u = (float(x) - 160.f) / (0.15f + t * 2.f);
            const float row = std::fabs(std::fmod(u / 18.f + 1000.5f, 1.f) - 0.5f) * 2;
            const float n = noise(float(x) / 1.5f, float(y) / 1.5f, 262);
            Rgb c = row < 0.65f ? mix(hex(0x6040A0), hex(0xA070D0), n)
                                : mix(hex(0x506030), hex(0x708040), n);
            img.at(x, y) = scale(c, 0.6f + 0.5f * t);
        }
    }
    tree(img, 60, 86, 26, hex(0x405028), 263);
    tree(img, 282, 86, 18, hex(0x405028), 268);
    house(img, 150, 88, 24, 12, hex(0xE0C8A0), hex(0xA04828), hex(0x303040));
    mottle(img, 84, 199, 269, 0.12f, 40);
    // A cypress, beehives and a farm cart among the rows, each row a mark of its own.
    fill_ellipse(img, 26, 96, 5, 20, hex(0x203818));
    for (int k = 0; k < 3; ++k) {
        fill_rect(img, 96 + float(k) * 12, 104, 104 + float(k) * 12, 114, hex(0xE0D8B8));
        fill_rect(img, 95 + float(k) * 12, 102, 105 + float(k) * 12, 104, hex(0x806040));
    }
    fill_rect(img, 226, 100, 258, 110, hex(0x8A5A30));
    fill_circle(img, 232, 112, 5.f, hex(0x3A2818));
    fill_circle(img, 252, 112, 5.f, hex(0x3A2818));
    line(img, 258, 104, 276, 112, 1.5f, hex(0x5A3A20));
    return img;
}

// A spiral galaxy seen at a slant: a warm bulge, two arms wound as logarithmic spirals with
// blue star clouds and pink knots along them, dark dust lanes on their inner edges, and a halo
// whose glow reaches the frame's edges over a field of stars and far galaxies.
RgbImage galaxy() {
    RgbImage img;
    const float cx = 165, cy = 96, tilt = -0.35f, squash = 0.5f;
    const float ct = std::cos(tilt), st = std::sin(tilt);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float dx = float(x) - cx, dy = float(y) - cy;
            const float u = dx * ct + dy * st, v = (-dx * st + dy * ct) / squash;
            const float r = std::hypot(u, v) + 0.5f, theta = std::atan2(v, u);
            const float phase = theta - std::log(r) * 2.9f;
            const float arm = std::pow(0.5f + 0.5f * std::cos(2.f * phase), 2.f);
            const float lane = std::pow(0.5f + 0.5f * std::cos(2.f * phase + 1.3f), 6.f);
            const float clumps = fbm(u / 9.f, v / 9.f, 272, 4);
            const float disk = std::exp(-r / 75.f);
            const float bulge = std::exp(-(r / 22.f) * (r / 22.f));
            const float halo = 0.22f * std::exp(-r / 150.f);
            const float haze = fbm(float(x) / 50.f, float(y) / 40.f, 273, 4);
            const float hue = fbm(float(x) / 90.f, float(y) / 70.f, 274, 3);
            Rgb c = add(scale(mix(hex(0x200A28), hex(0x0A1838), hue), 0.4f + 1.4f * haze),
                        scale(hex(0x6A5088), halo * (0.6f + 0.8f * haze)));
            c = add(c, scale(hex(0x90B0FF), disk * arm * (0.6f + 0.9f * clumps) * 1.3f));
            c = add(c, scale(hex(0xA08070), disk * 0.7f));
            c = scale(c, 1.f - 0.75f * lane * clumps * smoothstep(6.f, 30.f, r) *
                                   smoothstep(160.f, 60.f, r));
            c = add(c, scale(hex(0xFFE0A0), bulge * 0.9f));
            img.at(x, y) = c;
        }
    }
    Rng rng(271);
    // Star-forming knots along the arms.
    for (int i = 0; i < 60; ++i) {
        const float r = rng.range(30, 150), arm = float(rng.below(2)) * 3.14159f;
        const float theta = arm + std::log(r) * 2.9f + rng.range(-0.15f, 0.15f);
        const float u = r * std::cos(theta), v = r * std::sin(theta) * squash;
        glow(img, cx + u * ct - v * st, cy + u * st + v * ct, rng.range(2, 5),
             i % 3 ? hex(0xF070B0) : hex(0xA0D0FF), 0.9f);
    }
    for (int i = 0; i < 500; ++i) {
        const float b = std::pow(rng.uniform(), 2.f);
        const Rgb c = mix(hex(0x8090C0), i % 4 ? hex(0xFFFFFF) : hex(0xFFD0A0), b);
        img.blend(rng.below(W), rng.below(H), c, 0.4f + 0.6f * b);
    }
    for (int i = 0; i < 12; ++i) {
        const float x = rng.range(0, W), y = rng.range(0, H);
        glow(img, x, y, rng.range(3, 6), hex(0xFFFFFF), 1.f);
    }
    // Far galaxies, small and tilted.
    for (int i = 0; i < 9; ++i)
        fill_ellipse(img, rng.range(0, W), rng.range(0, H), rng.range(1.5f, 3.f), 1.f,
                     hex(0xD0C0E0), 0.45f);
    // Landmarks in the dark corners: a red nebula, a companion galaxy, a blue cluster and a
    // near star with its spikes, each lighting its own part of the field.
    light_from(img, 20, 24, 70, hex(0x501828), 0.5f);
    for (int i = 0; i < 7; ++i)
        glow(img, 14 + rng.range(0, 34), 12 + rng.range(0, 26), rng.range(6, 12), hex(0xC04060),
             0.5f);
    light_from(img, 36, 170, 60, hex(0x302840), 0.4f);
    fill_ellipse(img, 36, 170, 16, 7, hex(0xC0A890), 0.55f);
    glow(img, 36, 170, 10, hex(0xFFE8C0), 0.9f);
    light_from(img, 292, 172, 60, hex(0x183050), 0.5f);
    for (int i = 0; i < 16; ++i)
        glow(img, 292 + rng.range(-16, 16), 172 + rng.range(-12, 12), rng.range(1.5f, 3.f),
             hex(0xB0D8FF), 1.f);
    light_from(img, 296, 20, 50, hex(0x403018), 0.45f);
    line(img, 276, 20, 316, 20, 1.f, hex(0xFFF0D0), 0.8f);
    line(img, 296, 2, 296, 38, 1.f, hex(0xFFF0D0), 0.8f);
    glow(img, 296, 20, 7, hex(0xFFFFFF), 1.f);
    fill_ellipse(img, 226, 186, 9, 2, hex(0xE0C8B0), 0.6f);
    // A dark globule on the left, a golden double star and a green-blue nebula on the right.
    light_from(img, 10, 110, 60, hex(0x103838), 0.5f);
    fill_ellipse(img, 18, 96, 9, 13, hex(0x08040C), 0.8f);
    glow(img, 22, 128, 5, hex(0xFFFFFF), 1.f);
    light_from(img, 310, 110, 60, hex(0x383010), 0.5f);
    glow(img, 300, 104, 5, hex(0xFFD880), 1.f);
    glow(img, 306, 108, 3.5f, hex(0xA0C0FF), 1.f);
    for (int i = 0; i < 5; ++i)
        glow(img, 300 + rng.range(-12, 12), 140 + rng.range(-10, 10), rng.range(5, 9),
             hex(0x40A090), 0.45f);
    glow(img, 252, 176, 4, hex(0xFFD0A0), 1.f);
    light_from(img, 160, 200, 60, hex(0x281830), 0.4f);
    glow(img, 0, 60, 110, hex(0x302010), 0.8f);
    glow(img, 320, 90, 110, hex(0x102438), 0.8f);
    glow(img, 12, 160, 3.5f, hex(0xFFC0C0), 1.f);
    glow(img, 306, 70, 3.5f, hex(0xC0FFD0), 1.f);
    return img;
}

RgbImage ocean_waves() {
    RgbImage img;
    // Rows of swell seen from a cliff: long crests that bunch together towards the horizon,
    // each with a foam line on its front and a dark trough behind.
    sky(img, 30, {hex(0x7098C8), hex(0xB8CCE0)});
    clouds(img, 0, 30, 283, hex(0xE8F0F8), 0.5f);
    for (int y = 30; y < H; ++y) {
        const float depth = float(y - 30) / 170.f; // 0 at the horizon
        for (int x = 0; x < W; ++x) {
            const float wob = 1.4f * fbm(float(x) / 70.f, float(y) / 45.f, 281, 3);
            const float phase = std::pow(depth, 0.6f) * 22.f + wob +
                                0.35f * std::sin(float(x) / 29.f + depth * 7.f);
            const float f = phase - std::floor(phase); // 0..1 across one wave
            Rgb c = ramp({hex(0x0A2840), hex(0x1A5878), hex(0x3A90A8), hex(0x7AC8D0)}, f);
            const float foam = smoothstep(0.88f, 0.97f, f) *
                               (0.5f + 0.5f * noise(float(x) / 3.f, float(y) / 2.f, 282));
            c = mix(c, hex(0xF0F8FF), foam);
            img.at(x, y) = mix(c, hex(0xA0C0D8), 0.6f * (1 - depth) * (1 - depth));
        }
    }
    mottle(img, 0, 70, 284, 0.25f, 30);
    // A ship and an island on the horizon, gulls over the swell.
    fill_poly(img, {200, 30, 226, 30, 223, 34, 203, 34}, hex(0x303840));
    fill_rect(img, 208, 25, 216, 30, hex(0xE0E0E0));
    fill_ellipse(img, 60, 31, 26, 4, hex(0x607890));
    birds(img, 285, 10, 10, 4, 310, 60, hex(0x203040));
    // The low sun on the right warms that side of the swell; on the water a sailing boat, a
    // red buoy, a fishing boat and the rocks below the cliff give every stretch its own mark.
    light_from(img, 290, 10, 170, hex(0x402818), 0.5f);
    fill_poly(img, {70, 104, 104, 104, 98, 111, 76, 111}, hex(0x5A3020));
    fill_poly(img, {86, 102, 86, 72, 104, 102}, hex(0xE8E0D0));
    fill_poly(img, {84, 102, 84, 80, 72, 102}, hex(0xC05040));
    line(img, 85, 104, 85, 70, 1.f, hex(0x302018));
    fill_ellipse(img, 232, 150, 5, 7, hex(0xC03020));
    fill_rect(img, 231, 138, 233, 145, hex(0x302020));
    fill_circle(img, 232, 137, 2.f, hex(0xF0D040));
    fill_poly(img, {176, 128, 214, 128, 208, 136, 182, 136}, hex(0x304858));
    fill_rect(img, 186, 120, 198, 128, hex(0xD0D0C8));
    line(img, 204, 128, 222, 112, 1.f, hex(0x202020));
    for (int k = 0; k < 6; ++k)
        fill_ellipse(img, 8 + float(k) * 14, 198 - float((k * 5) % 11), 13, 9 - float(k % 3),
                     scale(hex(0x3A3430), 0.8f + 0.08f * float(k % 3)));
    fill_ellipse(img, 300, 192, 22, 12, hex(0x403A34));
    // The sun's path of light on the water below it, a far steamer and a rock with gulls.
    for (int y = 31; y < H; ++y) {
        const float half = 6.f + float(y - 31) * 0.35f;
        for (int x = int(290 - half); x <= int(290 + half) && x < W; ++x) {
            const float k = (1.f - std::fabs(float(x) - 290.f) / half) *
                            smoothstep(0.45f, 0.8f, noise(float(x) / 2.f, float(y), 286));
            img.blend(x, y, hex(0xF8E8C0), 0.8f * k);
        }
    }
    fill_poly(img, {18, 56, 52, 56, 48, 61, 22, 61}, hex(0x283038));
    fill_rect(img, 30, 50, 38, 56, hex(0x802020));
    fill_circle(img, 34, 46, 3.f, hex(0x9098A0), 0.6f);
    fill_ellipse(img, 150, 86, 16, 6, hex(0x40403C));
    fill_ellipse(img, 146, 82, 8, 4, hex(0x504C48));
    birds(img, 287, 4, 136, 66, 168, 78, hex(0xF0F0F0));
    fill_poly(img, {240, 70, 262, 70, 258, 75, 244, 75}, hex(0x603028));
    fill_poly(img, {250, 69, 250, 52, 262, 69}, hex(0xE0D8C8));
    // Dolphins' fins and backs, and a yellow kayak.
    const float fins[][2] = {{18, 100}, {30, 104}, {196, 98}, {214, 102}};
    for (const auto& f : fins) {
        fill_poly(img, {f[0] - 4, f[1], f[0] + 1, f[1] - 7, f[0] + 4, f[1]}, hex(0x283848));
        fill_ellipse(img, f[0], f[1] + 1, 7, 2, hex(0x304050));
    }
    fill_ellipse(img, 262, 114, 12, 2.5f, hex(0xF0C020));
    line(img, 252, 106, 272, 118, 1.f, hex(0x303030));
    fill_circle(img, 262, 110, 2.f, hex(0xD04020));
    fill_ellipse(img, 170, 112, 6, 3, hex(0xE8E8E0));
    return img;
}

RgbImage bookshelf() {
    RgbImage img;
    fill_all(img, hex(0x3A2010));
    Rng rng(291);
    const Rgb spines[8] = {hex(0x802020), hex(0x204080), hex(0x206030), hex(0xA08020),
                           hex(0x602070), hex(0x304050), hex(0xC05020), hex(0x505050)};
    for (int shelf = 0; shelf < 4; ++shelf) {
        const float base = 46 + float(shelf) * 50;
        fill_rect(img, 0, base, 320, base + 5, hex(0x6A4020));
        float x = 4;
        while (x < 314) {
            const float w = rng.range(6, 14), h = rng.range(30, 42);
            const Rgb c = scale(spines[rng.below(8)], rng.range(0.8f, 1.2f));
            fill_rect(img, x, base - h, x + w, base, c);
            fill_rect(img, x + 1, base - h + 4, x + w - 1, base - h + 6, hex(0xD8C060));
            fill_rect(img, x + 1, base - 8, x + w - 1, base - 6, hex(0xD8C060));
            line(img, x + w, base - h, x + w, base, 0.6f, hex(0x101010), 0.6f);
            x += w + (rng.uniform() < 0.1f ? 6 : 0.5f);
        }
    }
    return img;
}

// A chess board in perspective on a wooden table, in a room lit from a window on the left.
enum class Chessman : uint8_t { Pawn, Rook, Bishop, Queen, King };

// One chessman, solid, its kind told by its head: a ball, battlements, a mitre, a crown of
// points or a cross.
static void chessman(RgbImage& img, float x, float base, float h, bool white, Chessman kind) {
    const Rgb c = white ? hex(0xE8E0D0) : hex(0x282020),
              edge = white ? hex(0xA09888) : hex(0x585050);
    const float k = kind == Chessman::Pawn ? 0.8f : 1.f; // pawns stand lower
    fill_ellipse(img, x + h * 0.05f, base + h * 0.04f, h * 0.42f, h * 0.1f, hex(0x100806), 0.5f);
    fill_rect(img, x - h * 0.36f, base - h * 0.12f, x + h * 0.36f, base, c);
    fill_poly(img,
              {x - h * 0.22f, base - h * 0.12f, x + h * 0.22f, base - h * 0.12f, x + h * 0.12f,
               base - h * 0.7f * k, x - h * 0.12f, base - h * 0.7f * k},
              c);
    const float neck = base - h * 0.7f * k;
    switch (kind) {
    case Chessman::Pawn: fill_circle(img, x, neck - h * 0.12f, h * 0.17f, c); break;
    case Chessman::Rook:
        fill_rect(img, x - h * 0.2f, neck - h * 0.2f, x + h * 0.2f, neck, c);
        for (int t = 0; t < 3; ++t)
            fill_rect(img, x - h * 0.2f + float(t) * h * 0.15f, neck - h * 0.3f,
                      x - h * 0.1f + float(t) * h * 0.15f, neck - h * 0.2f, c);
        break;
    case Chessman::Bishop:
        fill_ellipse(img, x, neck - h * 0.16f, h * 0.13f, h * 0.2f, c);
        fill_circle(img, x, neck - h * 0.4f, h * 0.05f, c);
        line(img, x - h * 0.06f, neck - h * 0.24f, x + h * 0.06f, neck - h * 0.12f, 0.8f, edge);
        break;
    case Chessman::Queen:
        fill_poly(img,
                  {x - h * 0.2f, neck, x + h * 0.2f, neck, x + h * 0.24f, neck - h * 0.26f,
                   x + h * 0.1f, neck - h * 0.14f, x, neck - h * 0.3f, x - h * 0.1f,
                   neck - h * 0.14f, x - h * 0.24f, neck - h * 0.26f},
                  c);
        fill_circle(img, x, neck - h * 0.33f, h * 0.05f, c);
        break;
    case Chessman::King:
        fill_rect(img, x - h * 0.2f, neck - h * 0.16f, x + h * 0.2f, neck, c);
        fill_rect(img, x - h * 0.05f, neck - h * 0.38f, x + h * 0.05f, neck - h * 0.16f, c);
        fill_rect(img, x - h * 0.13f, neck - h * 0.32f, x + h * 0.13f, neck - h * 0.25f, c);
        break;
    }
    line(img, x + h * 0.3f, base - h * 0.1f, x + h * 0.1f, neck + h * 0.02f, 1.f, edge, 0.6f);
}

RgbImage chess_board() {
    RgbImage img;
    // Wall: striped paper, a window's light, a framed picture and a clock.
    for (int y = 0; y < 62; ++y) {
        for (int x = 0; x < W; ++x) {
            const float stripe = 0.5f + 0.5f * std::sin(float(x) * 0.55f);
            const float n = fbm(float(x) / 30.f, float(y) / 20.f, 302, 3);
            img.at(x, y) = scale(mix(hex(0x5A3A30), hex(0x6A4838), stripe * 0.6f), 0.7f + 0.5f * n);
        }
    }
    fill_rect(img, 20, 6, 84, 58, hex(0x3A2418));
    for (int y = 9; y < 56; ++y) {
        for (int x = 23; x < 82; ++x)
            img.at(x, y) = mix(hex(0xA0C8F0), hex(0xF0E8C0), float(y - 9) / 47.f);
    }
    fill_rect(img, 51, 9, 54, 56, hex(0x3A2418));
    fill_rect(img, 23, 31, 82, 34, hex(0x3A2418));
    fill_ellipse(img, 40, 48, 10, 6, hex(0x508040));
    fill_rect(img, 150, 12, 196, 44, hex(0x8A6020));
    fill_rect(img, 153, 15, 193, 41, hex(0x406080));
    fill_poly(img, {153, 41, 170, 24, 182, 33, 193, 20, 193, 41}, hex(0x305030));
    fill_circle(img, 272, 28, 14, hex(0x6A4020));
    fill_circle(img, 272, 28, 11, hex(0xE8E0C8));
    line(img, 272, 28, 272, 20, 1.2f, hex(0x202020));
    line(img, 272, 28, 278, 31, 1.f, hex(0x202020));
    fill_rect(img, 0, 58, 320, 62, hex(0x2A180C));
    light_from(img, 50, 30, 120, hex(0x302818), 0.6f);
    for (int y = 62; y < H; ++y) {
        const float z = 200.f / (float(y) - 40.f);
        for (int x = 0; x < W; ++x) {
            const float u = (float(x) - 160.f) * z / 40.f, v = z * 4.f;
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            const bool dark = ((iu + iv) & 1) != 0;
            const bool on = std::fabs(u) < 4.f && v < 13.f && v > 5.f;
            // Every square has its own grain; the table around has long planks.
            const float grain = fbm(u * 6.f + float(iu * 13), v * 0.8f + float(iv * 7), 303, 3);
            const float plank = fbm(u * 0.4f, v * 6.f, 304, 3);
            Rgb c = on ? (dark ? mix(hex(0x3A2010), hex(0x5A3418), grain)
                               : mix(hex(0xD8C090), hex(0xF0DCB0), grain))
                       : mix(hex(0x2A140A), hex(0x5A3018), plank);
            c = scale(c, 0.55f + 0.5f * clamp01((float(y) - 60) / 140.f));
            img.at(x, y) = c;
        }
    }
    light_from(img, 30, 60, 150, hex(0x281808), 0.5f);
    mottle(img, 62, 199, 305, 0.2f, 30);
    // A vase of flowers, a candle, a cup of tea and a book on the table.
    fill_poly(img, {250, 98, 264, 98, 268, 80, 246, 80}, hex(0x406890));
    for (int k = 0; k < 9; ++k) {
        const float fx = 240 + float(k) * 4, fy = 52 + float((k * 5) % 4) * 6;
        line(img, 257, 80, fx, fy, 0.8f, hex(0x305020));
        fill_circle(img, fx, fy, 3.5f, k % 3 ? hex(0xE04050) : hex(0xF0D040));
    }
    fill_rect(img, 14, 84, 22, 112, hex(0xF0E8D0));
    fill_ellipse(img, 18, 112, 10, 3, hex(0xA08040));
    fill_ellipse(img, 18, 80, 2, 4, hex(0xFFD060));
    glow(img, 18, 80, 24, hex(0x806020), 0.7f);
    fill_rect(img, 296, 100, 320, 112, hex(0x204030));
    fill_ellipse(img, 290, 150, 14, 5, hex(0xE8E0D0));
    fill_rect(img, 280, 130, 300, 150, hex(0xE8E0D0));
    fill_ellipse(img, 290, 130, 10, 3, hex(0x6A3A18));
    fill_poly(img, {8, 180, 60, 170, 72, 190, 18, 200}, hex(0x802828));
    fill_poly(img, {10, 178, 60, 168, 62, 171, 12, 181}, hex(0xE8E0C8));
    // The pieces stand on squares across the board, the near ones larger.
    // One king a side among the others, drawn from the far ones to the near ones, so that a
    // nearer man hides what stands behind it.
    struct Man {
        float u, v;
        bool white;
        Chessman kind;
    };
    Man men[12] = {{-3.5f, 12.5f, false, Chessman::Rook},   {-0.5f, 11.5f, false, Chessman::Pawn},
                   {1.5f, 11.5f, false, Chessman::Pawn},    {2.5f, 12.5f, false, Chessman::King},
                   {-2.5f, 10.5f, false, Chessman::Bishop}, {0.5f, 9.5f, true, Chessman::Pawn},
                   {3.5f, 7.5f, true, Chessman::Queen},     {-1.5f, 7.5f, true, Chessman::Pawn},
                   {1.5f, 8.5f, false, Chessman::Queen},    {-3.5f, 5.5f, true, Chessman::Rook},
                   {2.5f, 6.5f, true, Chessman::Bishop},    {-0.5f, 5.5f, true, Chessman::King}};
    std::sort(std::begin(men), std::end(men), [](const Man& a, const Man& b) { return a.v > b.v; });
    for (const Man& m : men) {
        // From board coordinates back to the screen: v = 800 / (y - 40), u = (x - 160) * v / 160.
        const float y = 40.f + 800.f / m.v, x = 160.f + m.u * 160.f / m.v;
        const float h = 8.f + (y - 90.f) * 0.3f;
        chessman(img, x, y, h, m.white, m.kind);
    }
    return img;
}

// Summer clouds seen from a hilltop in the late afternoon: heaped and shaded below, never
// white enough to swallow the game's white texts, with gulls, a kite and the hill's edge.
RgbImage cloudscape() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 70.f, float(y) / 35.f, 311, 6);
            const float fine = fbm(float(x) / 12.f, float(y) / 9.f, 312, 3);
            const Rgb base = mix(hex(0x3A68B0), hex(0x88B0D8), float(y) / 199.f);
            const float k = smoothstep(0.42f, 0.75f, n);
            // Lit tops are warm, the bellies grey-blue.
            const Rgb cloud = mix(hex(0xE0D8D0), hex(0x8A94A8),
                                  clamp01((n - 0.55f) * 3.f + 0.4f * (fine - 0.5f)));
            img.at(x, y) = mix(base, cloud, k);
        }
    }
    mottle(img, 0, 199, 313, 0.12f, 40);
    light_from(img, 280, 20, 160, hex(0x302010), 0.5f);
    birds(img, 314, 12, 10, 10, 310, 150, hex(0x303848));
    // A kite on its string.
    fill_poly(img, {70, 60, 80, 72, 70, 88, 60, 72}, hex(0xD03030));
    line(img, 70, 88, 40, 200, 0.6f, hex(0x404040));
    for (int k = 0; k < 4; ++k)
        fill_rect(img, 68 + float(k % 2) * 2, 92 + float(k) * 6, 72 + float(k % 2) * 2,
                  94 + float(k) * 6, hex(0xF0C030));
    // The hill's grassy edge at the bottom.
    for (int x = 0; x < W; ++x) {
        const float h = 188 - 8 * fbm(float(x) / 50.f, 3.f, 315, 3);
        for (int y = int(h); y < H; ++y)
            img.at(x, y) =
                mix(hex(0x3A6A28), hex(0x5A8A30), noise(float(x) / 3.f, float(y) / 3.f, 316));
    }
    // A plane and its trail, and a rainbow's end over the hill.
    line(img, 150, 30, 250, 70, 1.5f, hex(0xF8F8F8), 0.8f);
    fill_poly(img, {250, 70, 260, 72, 252, 74}, hex(0x505860));
    for (int band = 0; band < 5; ++band) {
        const Rgb c[5] = {hex(0xE04040), hex(0xF0A030), hex(0xF0E040), hex(0x40C060),
                          hex(0x4060E0)};
        for (int a = 0; a < 200; ++a) {
            const float t = 3.14159f * (0.5f + float(a) / 400.f);
            const float r = 150.f - float(band) * 3.f;
            img.blend(int(20 + std::cos(t) * r * -1.f), int(230 - std::sin(t) * r), c[band], 0.5f);
        }
    }
    return img;
}

RgbImage pebbles() {
    RgbImage img;
    fill_all(img, hex(0x40382E));
    Rng rng(321);
    for (int i = 0; i < 420; ++i) {
        const float x = rng.range(-10, 330), y = rng.range(-10, 210), r = rng.range(5, 13);
        const Rgb c = mix(hex(0x9A8C7A), hex(0x605548), rng.uniform());
        fill_ellipse(img, x + 1.5f, y + 2, r, r * 0.75f, hex(0x201810), 0.6f);
        fill_ellipse(img, x, y, r, r * 0.75f,
                     add(c, {rng.range(-0.05f, 0.05f), 0, rng.range(-0.05f, 0.05f)}));
        fill_ellipse(img, x - r * 0.3f, y - r * 0.3f, r * 0.4f, r * 0.25f, hex(0xFFFFFF), 0.18f);
    }
    return img;
}

RgbImage misty_mountains() {
    RgbImage img;
    sky(img, 199, {hex(0xB0A8D0), hex(0xF0D0C0), hex(0xF8E8D0)});
    clouds(img, 0, 60, 332, hex(0xE8D0D8), 0.4f);
    mottle(img, 0, 90, 333, 0.3f, 32);
    glow(img, 230, 40, 90, hex(0x806040), 0.8f);
    fill_circle(img, 230, 40, 12, hex(0xFFF0D8));
    birds(img, 334, 10, 20, 20, 300, 70, hex(0x504060));
    for (int l = 0; l < 7; ++l) {
        const float t = float(l) / 6.f;
        const Rgb c = mix(hex(0xC0B8D0), hex(0x302840), t);
        for (int x = 0; x < W; ++x) {
            const float h =
                50.f + float(l) * 22.f -
                40.f * fbm(float(x) / (80.f - float(l) * 6.f), float(l), 331 + uint32_t(l), 5);
            for (int y = std::max(0, int(h)); y < H; ++y) {
                // Each ridge is darkest at its crest and fades into the mist below it, with a
                // grain of forest on the nearer ones and mist drifting in broad patches.
                const float fade = clamp01((float(y) - h) / 40.f);
                const float forest =
                    t * 0.12f * (fbm(float(x) / 4.f, float(y) / 4.f, 340 + uint32_t(l), 3) - 0.5f);
                const float drift = fbm(float(x) / 45.f, float(y) / 15.f, 350 + uint32_t(l), 3);
                img.at(x, y) =
                    add(mix(c, hex(0xE8D8E0), (0.35f + 0.45f * drift) * fade * (1 - t * 0.6f)),
                        {forest, forest, forest});
            }
            // Pines on the crests of the nearer ridges.
            if (l >= 3 && (x * 7 + l * 11) % (31 - 2 * l) == 0)
                pine(img, float(x), h + 3, 6 + float(l) * 2 + float((x * 3) % 5), scale(c, 0.8f));
        }
    }
    mottle(img, 30, 100, 335, 0.25f, 28);
    // A temple roof on a near ridge; below, a river winds through the valley under a bridge,
    // with a boat, a gate and one lit window: marks of their own, not a row of lanterns.
    fill_poly(img, {60, 150, 96, 150, 90, 142, 66, 142}, hex(0x401828));
    fill_rect(img, 68, 150, 88, 162, hex(0x502030));
    fill_poly(img, {56, 142, 100, 142, 78, 132}, hex(0x301020));
    for (int x = 0; x < W; ++x) {
        const float mid = 184 - 12 * std::sin(float(x) / 47.f) + float(x) * 0.03f;
        const float half = 3.f + float(x) / 40.f;
        for (int y = int(mid - half); y <= int(mid + half) && y < H; ++y)
            img.blend(x, y, mix(hex(0xE8D8D0), hex(0x9890B0), float(x) / W), 0.85f);
    }
    fill_poly(img, {150, 186, 200, 186, 194, 178, 156, 178}, hex(0x3A2028));
    line(img, 150, 186, 150, 196, 2.f, hex(0x3A2028));
    line(img, 200, 186, 200, 196, 2.f, hex(0x3A2028));
    fill_ellipse(img, 262, 192, 9, 2, hex(0x302030));
    line(img, 262, 192, 262, 184, 1.f, hex(0x302030));
    fill_rect(img, 24, 168, 27, 186, hex(0xA02828));
    fill_rect(img, 41, 168, 44, 186, hex(0xA02828));
    fill_rect(img, 20, 166, 48, 169, hex(0x801818));
    fill_rect(img, 22, 172, 46, 174, hex(0xA02828));
    fill_rect(img, 110, 160, 124, 170, hex(0x302028));
    fill_rect(img, 114, 163, 118, 166, hex(0xF0B050));
    glow(img, 116, 165, 8, hex(0xA06030), 0.6f);
    return img;
}

// Clay tiles in rows of a width that does not divide the pieces, each tile fired to its own
// colour, with moss, lichen, a chimney, a skylight and a cat to break the pattern.
RgbImage tiled_roof() {
    RgbImage img;
    const int tw = 17, th = 11;
    for (int y = 0; y < H; ++y) {
        const int row = y / th;
        for (int x = 0; x < W; ++x) {
            const int off = (row % 2) * 8 + (row % 3) * 3;
            const int col = (x + off) / tw;
            const float u = float((x + off) % tw) / float(tw), v = float(y % th) / float(th);
            const float shade = 0.72f + 0.28f * std::sin(u * 3.14159f) - 0.3f * v;
            const float n =
                noise(float(col), float(row), 341); // at a lattice point: one value a tile
            const Rgb tile = ramp({hex(0x7A2A18), hex(0xA84028), hex(0xC06038), hex(0x905030)}, n);
            const float age = fbm(float(x) / 50.f, float(y) / 40.f, 343, 3);
            img.at(x, y) =
                scale(add(tile, {0.05f * noise(float(x) / 2.f, float(y) / 2.f, 342), 0, 0}),
                      shade * (0.75f + 0.45f * age));
        }
    }
    // Moss gathers in broad patches, lichen in small spots.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float m = fbm(float(x) / 30.f, float(y) / 22.f, 344, 4);
            img.blend(x, y,
                      mix(hex(0x4A6A28), hex(0x7A8A38), noise(float(x) / 2.f, float(y) / 2.f, 345)),
                      0.85f * smoothstep(0.58f, 0.68f, m));
        }
    }
    Rng rng(346);
    for (int i = 0; i < 90; ++i)
        fill_circle(img, rng.range(0, W), rng.range(0, H), rng.range(0.8f, 2.2f), hex(0xC8C080),
                    0.7f);
    // Chimney, skylight, a cat.
    fill_rect(img, 226, 20, 262, 78, hex(0x8A5040));
    for (int y = 22; y < 78; y += 6) line(img, 226, float(y), 262, float(y), 0.6f, hex(0x5A3028));
    fill_rect(img, 222, 14, 266, 22, hex(0x6A3A30));
    fill_rect(img, 40, 120, 96, 160, hex(0x303840));
    fill_rect(img, 44, 124, 92, 156, hex(0x8AB0D0));
    line(img, 44, 140, 92, 140, 1.f, hex(0x303840));
    fill_ellipse(img, 160, 60, 10, 6, hex(0x202020));
    fill_circle(img, 170, 54, 4.5f, hex(0x202020));
    fill_poly(img, {167, 51, 168, 46, 171, 50}, hex(0x202020));
    fill_poly(img, {171, 50, 174, 46, 174, 51}, hex(0x202020));
    line(img, 150, 62, 142, 52, 1.5f, hex(0x202020));
    return img;
}

RgbImage rain_window() {
    RgbImage img;
    // A blurred street at dusk behind wet glass.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 50.f, float(y) / 50.f, 351, 3);
            img.at(x, y) =
                ramp({hex(0x182838), hex(0x304858), hex(0x506878)}, n * 0.8f + float(y) / 600.f);
        }
    }
    mottle(img, 0, 199, 353, 0.3f, 30);
    const Rgb lights[4] = {hex(0xF8C060), hex(0xF06040), hex(0x80C0F0), hex(0xF8E0A0)};
    Rng rng(352);
    // Blurred windows of the houses across the street.
    for (int i = 0; i < 30; ++i)
        glow(img, rng.range(0, W), rng.range(4, 80), rng.range(5, 11), lights[(i + 1) % 4], 0.45f);
    for (int i = 0; i < 26; ++i)
        glow(img, rng.range(0, W), rng.range(90, 170), rng.range(8, 20), lights[i % 4], 0.7f);
    for (int i = 0; i < 160; ++i) {
        const float x = rng.range(0, W), y = rng.range(0, H), r = rng.range(1.5f, 4.5f);
        fill_circle(img, x, y, r, hex(0x102030), 0.45f);
        fill_circle(img, x - r * 0.3f, y - r * 0.3f, r * 0.45f, hex(0xE0F0FF), 0.6f);
        if (r > 3.5f)
            line(img, x, y, x + rng.range(-2, 2), y + rng.range(12, 30), 1.2f, hex(0x8090A0),
                 0.35f);
    }
    return img;
}

// A rainforest seen from above: crowns of many trees shaded by the low sun, some in flower,
// a river winding through them with the sky in it, and white birds crossing.
RgbImage forest_canopy() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 18.f, float(y) / 18.f, 361, 6);
            img.at(x, y) = ramp({hex(0x0A2010), hex(0x205A20), hex(0x58A038)}, n);
        }
    }
    Rng rng(364);
    const Rgb leaves[5] = {hex(0x2A6A28), hex(0x3A8030), hex(0x507828), hex(0x1E5A30),
                           hex(0x6A9038)};
    for (int i = 0; i < 150; ++i) {
        const float x = rng.range(-10, 330), y = rng.range(-10, 210), r = rng.range(9, 20);
        const Rgb c = leaves[rng.below(5)];
        // Each crown: a shadow to the lower right, its body, a lit upper left, a clumpy edge.
        fill_circle(img, x + r * 0.25f, y + r * 0.3f, r, hex(0x061008), 0.55f);
        fill_circle(img, x, y, r, c);
        fill_circle(img, x - r * 0.3f, y - r * 0.3f, r * 0.55f, add(c, {0.12f, 0.14f, 0.05f}),
                    0.7f);
        for (int k = 0; k < 6; ++k) {
            const float a = float(k) * 1.047f + rng.range(0, 1);
            fill_circle(img, x + std::cos(a) * r * 0.8f, y + std::sin(a) * r * 0.8f, r * 0.35f,
                        scale(c, rng.range(0.8f, 1.1f)));
        }
        if (i % 11 == 0) {
            const Rgb bloom = i % 22 ? hex(0xE878A8) : hex(0xE8C030);
            for (int k = 0; k < 20; ++k)
                fill_circle(img, x + rng.range(-r, r) * 0.8f, y + rng.range(-r, r) * 0.8f, 1.6f,
                            bloom);
        }
    }
    // The river, brown-green at its banks and bright where it mirrors the sky.
    for (int x = 0; x < W; ++x) {
        const float cy = 120 + 40 * std::sin(float(x) / 60.f) + 10 * std::sin(float(x) / 23.f);
        const float half = 7 + 3 * std::sin(float(x) / 41.f);
        for (int y = int(cy - half - 2); y <= int(cy + half + 2); ++y) {
            if (y < 0 || y >= H) continue;
            const float d = std::fabs(float(y) - cy) / half;
            const Rgb water = mix(hex(0x7AA8C0), hex(0x4A6A50), d * d);
            img.blend(x, y, water, clamp01(1.5f - d));
        }
    }
    mottle(img, 0, 199, 365, 0.15f, 40);
    light_from(img, 300, 0, 200, hex(0x302808), 0.4f);
    for (int i = 0; i < 9; ++i) {
        const float x = 40 + float(i) * 14 + rng.range(-4, 4),
                    y = 40 + float(i % 3) * 9 + float(i) * 2;
        fill_circle(img, x + 3, y + 5, 1.6f, hex(0x061008), 0.5f);
        line(img, x - 3, y - 1, x, y, 1.f, hex(0xF0F0E8));
        line(img, x, y, x + 3, y - 1, 1.f, hex(0xF0F0E8));
    }
    return img;
}

RgbImage marble() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float t = float(x) / 40.f + 4.f * fbm(float(x) / 60.f, float(y) / 60.f, 371, 6);
            const float v = std::fabs(std::sin(t * 3.f));
            // A green-grey stone with cream veins, toned so the game's white texts stand off it.
            const float tone = fbm(float(x) / 45.f, float(y) / 35.f, 372, 3);
            // The slab shades from green at one end to warm grey at the other, darker below.
            const float fx = float(x) / W, fy = float(y) / H;
            const Rgb ground = scale(mix(mix(hex(0x7A9A80), hex(0xB8A890), fx),
                                         mix(hex(0xA0B0A0), hex(0xC0B090), fx), tone),
                                     1.05f - 0.3f * fy);
            img.at(x, y) = mix(mix(hex(0x1A3A34), hex(0x4A3024), fx), ground, std::pow(v, 0.3f));
        }
    }
    return img;
}

RgbImage soap_bubbles() {
    RgbImage img;
    vertical_gradient(img, 0, 199, {hex(0x102040), hex(0x204060)});
    Rng rng(381);
    for (int i = 0; i < 60; ++i) {
        const float cx = rng.range(0, W), cy = rng.range(0, H), r = rng.range(8, 34);
        for (int y = int(cy - r); y <= int(cy + r); ++y) {
            for (int x = int(cx - r); x <= int(cx + r); ++x) {
                const float d = std::hypot(float(x) - cx, float(y) - cy) / r;
                if (d > 1) continue;
                const float rim = std::pow(d, 6.f);
                const Rgb film = ramp({hex(0xF060A0), hex(0x60F0C0), hex(0xF0E060), hex(0x6080F0)},
                                      std::fmod(d * 2.f + float(y) / 60.f + float(i) * 0.17f, 1.f));
                img.blend(x, y, film, 0.12f + rim * 0.8f);
            }
        }
        fill_circle(img, cx - r * 0.4f, cy - r * 0.4f, r * 0.15f, hex(0xFFFFFF), 0.8f);
    }
    return img;
}

RgbImage night_sky() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 60.f, float(y) / 40.f, 391, 6);
            const float band =
                std::exp(-std::pow((float(y) - 100 - 0.3f * (float(x) - 160)) / 45.f, 2.f));
            img.at(x, y) =
                add(hex(0x04040C),
                    scale(ramp({hex(0x100820), hex(0x502060), hex(0xD08060), hex(0xF0E0C0)}, n),
                          band * n * 1.2f));
        }
    }
    mottle(img, 0, 199, 393, 0.35f, 30);
    Rng rng(392);
    for (int i = 0; i < 600; ++i) {
        const float b = std::pow(rng.uniform(), 3.f);
        img.set(rng.below(W), rng.below(H), mix(hex(0x606080), hex(0xFFFFFF), b));
    }
    for (int i = 0; i < 14; ++i)
        glow(img, rng.range(0, W), rng.range(0, 170), rng.range(3, 6),
             i % 3 ? hex(0xC0D0FF) : hex(0xFFD0A0), 1.f);
    // A hill with an observatory and a shooting star.
    for (int x = 0; x < W; ++x) {
        const float h = 186 - 14 * fbm(float(x) / 60.f, 1.f, 394, 3);
        for (int y = int(h); y < H; ++y)
            img.at(x, y) =
                mix(hex(0x06060C), hex(0x1A1830), fbm(float(x) / 25.f, float(y) / 8.f, 395, 3));
        if (x % 11 == 3) pine(img, float(x), h + 4, 8 + float((x * 7) % 9), hex(0x04040A));
    }
    glow(img, 100, 200, 60, hex(0x403020), 0.6f);
    // A hamlet on the hill, a few windows still lit.
    for (int k = 0; k < 5; ++k) {
        const float x = 14 + float(k) * 43 + float(k % 2) * 9, g = 196 - float(k % 3) * 2;
        fill_rect(img, x, g - 9, x + 14, g, hex(0x0A0A14));
        fill_poly(img, {x - 2, g - 9, x + 7, g - 15, x + 16, g - 9}, hex(0x0A0A14));
        fill_rect(img, x + 3 + float(k % 2) * 5, g - 6, x + 6 + float(k % 2) * 5, g - 3,
                  hex(0xF0C060));
    }
    fill_rect(img, 236, 162, 262, 180, hex(0x10101A));
    fill_ellipse(img, 249, 162, 13, 10, hex(0x10101A));
    fill_rect(img, 246, 152, 252, 162, hex(0x303040));
    fill_rect(img, 240, 170, 244, 174, hex(0xF0C060));
    line(img, 40, 30, 90, 52, 1.f, hex(0xF0F8FF), 0.9f);
    line(img, 20, 21, 40, 30, 0.8f, hex(0xA0B0D0), 0.5f);
    // A crescent moon and a bright planet high up, a windmill and a campfire on the hill.
    fill_circle(img, 112, 22, 9, hex(0xE8E0C0));
    fill_circle(img, 116, 19, 8, hex(0x080810));
    glow(img, 258, 16, 9, hex(0xFFE8B0), 1.f);
    light_from(img, 258, 16, 40, hex(0x302818), 0.3f);
    fill_poly(img, {26, 188, 32, 160, 38, 188}, hex(0x0C0C16));
    line(img, 32, 162, 48, 148, 1.5f, hex(0x14141E));
    line(img, 32, 162, 16, 176, 1.5f, hex(0x14141E));
    line(img, 32, 162, 18, 146, 1.5f, hex(0x14141E));
    line(img, 32, 162, 46, 178, 1.5f, hex(0x14141E));
    light_from(img, 0, 120, 120, hex(0x182838), 0.5f);
    light_from(img, 320, 60, 120, hex(0x281020), 0.5f);
    glow(img, 150, 190, 26, hex(0x804018), 0.8f);
    fill_poly(img, {145, 194, 150, 184, 155, 194}, hex(0xF0A040));
    fill_poly(img, {176, 196, 190, 180, 204, 196}, hex(0x302418));
    glow(img, 60, 184, 5, hex(0xF0C060), 1.f);
    light_from(img, 60, 200, 40, hex(0x201408), 0.6f);
    // A satellite's short streak and the cluster of the Seven Sisters.
    line(img, 286, 30, 300, 46, 0.8f, hex(0xD0D8F0), 0.7f);
    const float sisters[][2] = {{300, 60}, {305, 57}, {308, 62}, {312, 59}, {303, 65}, {310, 66}};
    for (const auto& p : sisters) glow(img, p[0], p[1], 2.5f, hex(0xC8D8FF), 1.f);
    glow(img, 90, 186, 4, hex(0xF0C060), 1.f);
    fill_rect(img, 80, 188, 100, 196, hex(0x0C0C16));
    return img;
}

RgbImage kaleidoscope() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float a = std::atan2(float(y) - 100, float(x) - 160);
            const float r = std::hypot(float(x) - 160, float(y) - 100);
            const float seg = 3.14159f / 6.f;
            a = std::fabs(std::fmod(a + 6.2831853f, 2 * seg) - seg);
            const float u = r * std::cos(a) / 30.f, v = r * std::sin(a) / 30.f;
            const float n = fbm(u, v, 401, 5);
            img.at(x, y) =
                ramp({hex(0x200830), hex(0xC02060), hex(0xF0A030), hex(0x30C0B0), hex(0x2030A0)},
                     std::fmod(n * 2.f + r / 300.f, 1.f));
        }
    }
    return img;
}

} // namespace datagen::motifs
