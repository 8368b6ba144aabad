// Puzzles 21 to 40: fractals and patterns, then the subtle pictures whose pieces differ only
// in fine detail.
#include "tools/datagen/motifs_parts.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace datagen::motifs {

namespace {

// Only the fractional part of t reaches the ramp, so the colours repeat at every whole number:
// 2.25 and 0.25 look the same. The stop lists passed in begin and end on one colour, which keeps
// the wrap from showing as a hard line.
Rgb escape_colour(float t, const std::vector<Rgb>& stops) { return ramp(stops, std::fmod(t, 1.f)); }

RgbImage mandelbrot() {
    RgbImage img;
    // The view is 0.012 high and 1.6 times as wide, matching 320 by 200, so one pixel is 0.00006
    // along both axes and the shape is not stretched.
    const double cx = -0.7453, cy = 0.1127, span = 0.012;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double re = cx + (double(x) - 160) / 320 * span * 1.6, im = cy + (double(y) - 100) / 200 * span;
            double zr = 0, zi = 0;
            int n = 0;
            // The bound is on the squared modulus. Any escaped orbit has at least 64, so the inner
            // log2 further down is at least 6 and the double logarithm is always defined.
            while (n < 400 && zr * zr + zi * zi < 64) {
                // The new real part waits in t because the imaginary part on the next line still
                // needs the old zr.
                const double t = zr * zr - zi * zi + re;
                zi = 2 * zr * zi + im;
                zr = t;
                ++n;
            }
            if (n == 400) {
                // Inside the set, a deep glow by where the orbit settled.
                img.at(x, y) = mix(hex(0x050518), hex(0x302050), float(std::sqrt(zr * zr + zi * zi)) * 0.5f);
                continue;
            }
            // A bare step count would give visible colour bands. One more iteration roughly
            // squares zr and zi's modulus, which adds 1 to n and 1 to the double logarithm, so the
            // difference runs smoothly from band to band. With n = 43 and a squared modulus of 64
            // it is 43 - 2.58 = 40.42, and dividing by 40 lands just past one full colour cycle.
            const float smooth = float(n) - float(std::log2(std::log2(zr * zr + zi * zi)));
            img.at(x, y) = escape_colour(smooth / 40.f, {hex(0x100830), hex(0x2060C0), hex(0xF0F0FF), hex(0xF0A020), hex(0x801010), hex(0x100830)});
        }
    }
    return img;
}

RgbImage julia() {
    RgbImage img;
    const std::complex<double> c(-0.8, 0.156);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Both axes are divided by the same 110, which keeps the pixels square and shows about
            // 1.45 either side of the centre across and 0.91 up and down.
            std::complex<double> z((double(x) - 160) / 110, (double(y) - 100) / 110);
            int n = 0;
            while (n < 200 && std::norm(z) < 16) {
                z = z * z + c;
                ++n;
            }
            // Points that never escaped must skip the formula: their norm can be below 1, where
            // the inner logarithm is negative and the outer one gives NaN. Escaped points have a
            // norm of at least 16, so the amount subtracted is at least 2.
            const float t = n == 200 ? 0.f : (float(n) - float(std::log2(std::log2(std::norm(z))))) / 30.f;
            img.at(x, y) = n == 200 ? hex(0x200818) : escape_colour(t, {hex(0x081018), hex(0x10806A), hex(0xE0F080), hex(0xF04060), hex(0x300A40), hex(0x081018)});
        }
    }
    return img;
}

// Voronoi cells with dark leading: the stained-glass window.
RgbImage stained_glass() {
    RgbImage img;
    Rng rng(231);
    std::vector<float> px, py;
    std::vector<Rgb> pc;
    const Rgb glass[6] = {hex(0xC02030), hex(0x2040B0), hex(0xF0B020), hex(0x208040), hex(0x8030A0), hex(0x40A0D0)};
    // Position and colour of a cell are drawn in three separate statements, so the order is fixed.
    // An extra or moved draw shifts the sequence and changes the cells that follow.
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
                // The old nearest seed becomes the second nearest before it is overwritten.
                // Squared distances 9, 4, 6 leave d1 = 4 and d2 = 6: the 4 pushes the 9 into d2,
                // then the 6 replaces it through the other branch.
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    best = int(i);
                } else if (d < d2) {
                    d2 = d;
                }
            }
            // Zero exactly on the border between two cells. The roots are taken because a
            // difference of squares would grow with the spacing of the seeds. On the straight line
            // between two seeds the value rises by 2 per pixel, so the 1.6 limit gives lead about
            // 1.6 pixels wide there, and wider further along the border.
            const float edge = std::sqrt(d2) - std::sqrt(d1);
            const float light = 0.75f + 0.35f * fbm(float(x) / 25.f, float(y) / 25.f, 232, 3) - 0.002f * std::sqrt(d1);
            img.at(x, y) = edge < 1.6f ? hex(0x141418) : scale(pc[best], light);
        }
    }
    return img;
}

RgbImage truchet() {
    RgbImage img;
    Rng rng(241);
    const int cell = 16;
    // The extra row covers the strip left over because 200 is no multiple of 16. Thirteen rows
    // reach y = 207, so img.set is handed rows below the picture here.
    for (int cy = 0; cy < H / cell + 1; ++cy) {
        for (int cx = 0; cx < W / cell; ++cx) {
            const bool flip = rng.uniform() < 0.5f;
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const float u = float(x) + 0.5f, v = float(y) + 0.5f;
                    // Flipping mirrors the cell left to right, which moves the two quarter arcs to
                    // the other pair of opposite corners. Their radius is half a cell, so they
                    // meet every cell edge at its midpoint in either position, and neighbouring
                    // paths join whatever the random choice was.
                    const float fu = flip ? float(cell) - u : u;
                    const float d1 = std::fabs(std::hypot(fu, v) - cell / 2.f);
                    const float d2 = std::fabs(std::hypot(fu - float(cell), v - float(cell)) - cell / 2.f);
                    const float d = std::min(d1, d2);
                    // The colour follows the pixel's place in the whole picture, not in its cell,
                    // so a path keeps its colour across cell borders. Inside the picture the sum
                    // reaches at most 319 + 199 = 518, which stays just under 1 after the
                    // division.
                    const float t = float(cx * cell + x + cy * cell + y) / 520.f;
                    const Rgb path = ramp({hex(0xF0D060), hex(0xE06040), hex(0x40A0E0), hex(0xF0D060)}, t);
                    img.set(cx * cell + x, cy * cell + y, d < 2.2f ? path : (d < 3.f ? hex(0x101018) : hex(0x202838)));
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
        // Odd rows start 3 pixels in, so the joints do not line up: y = 0 starts at x = 0, y = 7
        // at x = 3, y = 14 at 0 again. Tiles sit 7 apart but are drawn with size 6, and the first
        // fill shows between them as mortar.
        for (int x = (y / 7) % 2 * 3; x < W; x += 7) {
            const float fx = float(x) / W, fy = float(y) / H;
            // A sun over waves, laid in tesserae.
            const float d = std::hypot(fx - 0.5f, (fy - 0.45f) * 0.62f);
            Rgb c;
            // The sun is tested before the sea, so it covers the water where they overlap: its
            // lower edge reaches about 0.68 of the height while the waterline lies near 0.6. The
            // factor 0.62 in d is close to 200 / 320 and keeps the disc round.
            if (d < 0.14f) {
                c = ramp({hex(0xF8E060), hex(0xF09020)}, d / 0.14f);
            } else if (fy > 0.6f + 0.05f * std::sin(fx * 30.f + fy * 10.f)) {
                c = ramp({hex(0x2080C0), hex(0x103070)}, (fy - 0.6f) * 2.5f);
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
    sky(img, 90, {hex(0xF0A870), hex(0xF8E0B0)});
    fill_circle(img, 240, 70, 16, hex(0xFFF4D0));
    hills(img, 82, 10, 70, 261, hex(0x8080A0), hex(0x606088));
    for (int y = 84; y < H; ++y) {
        const float t = float(y - 84) / 116.f;
        for (int x = 0; x < W; ++x) {
            // Dividing by a width that grows with t makes the rows run together at x = 160 on the
            // horizon. A row and its furrow take 18 * 0.15 = 2.7 pixels at the top of the field
            // and about 38 at the bottom.
            const float u = (float(x) - 160.f) / (0.15f + t * 2.f);
            // Distance from the middle of a row, 0 there and 1 midway to the next; below 0.65 is
            // lavender, the rest furrow. The 1000 keeps fmod's argument positive on the left half,
            // where u / 18 falls to about -59, and the extra 0.5 puts a row's middle at the centre
            // line.
            const float row = std::fabs(std::fmod(u / 18.f + 1000.5f, 1.f) - 0.5f) * 2;
            const float n = noise(float(x) / 1.5f, float(y) / 1.5f, 262);
            Rgb c = row < 0.65f ? mix(hex(0x6040A0), hex(0xA070D0), n) : mix(hex(0x506030), hex(0x708040), n);
            img.at(x, y) = scale(c, 0.6f + 0.5f * t);
        }
    }
    tree(img, 60, 86, 26, hex(0x405028), 263);
    return img;
}

RgbImage galaxy() {
    RgbImage img;
    fill_all(img, hex(0x020208));
    Rng rng(271);
    for (int i = 0; i < 250; ++i) img.set(rng.below(W), rng.below(H), scale({1, 1, 1}, rng.range(0.3f, 1.f)));
    for (int i = 0; i < 9000; ++i) {
        const float arm = float(rng.below(2)) * 3.14159f;
        // An exponent of 0.5 would spread the stars evenly over the disc; 0.7 draws them in
        // towards the core. A draw of 0.5 gives a radius of about 68 instead of 78.
        const float r = std::pow(rng.uniform(), 0.7f) * 110;
        // The angle advances one radian for every 28 pixels of radius, which winds each arm by
        // nearly 4 radians from core to tip. The random term gives the arm its thickness.
        const float a = arm + r / 28.f + rng.range(-0.35f, 0.35f);
        const float x = 160 + r * std::cos(a) * 1.3f, y = 100 + r * std::sin(a) * 0.7f;
        const Rgb c = mix(hex(0xFFE8C0), hex(0x6080FF), clamp01(r / 100.f));
        // Each star covers only half of what is beneath it, so crowded places build up towards the
        // full star colour while lone stars stay faint.
        img.blend(int(x), int(y), c, 0.5f);
    }
    glow(img, 160, 100, 40, hex(0xFFE0B0), 0.9f);
    glow(img, 200, 80, 30, hex(0xF04090), 0.2f);
    return img;
}

RgbImage ocean_waves() {
    RgbImage img;
    // Rows of swell seen from a cliff: long crests that bunch together towards the horizon,
    // each with a foam line on its front and a dark trough behind.
    sky(img, 30, {hex(0x90B8E0), hex(0xD8E8F0)});
    for (int y = 30; y < H; ++y) {
        const float depth = float(y - 30) / 170.f; // 0 at the horizon
        for (int x = 0; x < W; ++x) {
            const float wob = 1.4f * fbm(float(x) / 70.f, float(y) / 45.f, 281, 3);
            // A power below 1 climbs fastest near the horizon, and that is what packs the crests
            // there: the first 17 rows hold about 5.5 waves, the last 17 only about 1.3, before
            // the wobble is added.
            const float phase = std::pow(depth, 0.6f) * 22.f + wob + 0.35f * std::sin(float(x) / 29.f + depth * 7.f);
            // Floor is used because the phase can be negative next to the horizon, where depth is
            // 0 and only the wobble is left; the result still falls in 0 to 1. The jump from 1
            // back to 0 is the hard edge between foam and the next trough.
            const float f = phase - std::floor(phase); // 0..1 across one wave
            Rgb c = ramp({hex(0x0A2840), hex(0x1A5878), hex(0x3A90A8), hex(0x7AC8D0)}, f);
            const float foam = smoothstep(0.88f, 0.97f, f) * (0.5f + 0.5f * noise(float(x) / 3.f, float(y) / 2.f, 282));
            c = mix(c, hex(0xF0F8FF), foam);
            // The haze fades with the square of the distance to the viewer: 0.6 at the horizon,
            // 0.15 halfway down, nothing at the bottom.
            img.at(x, y) = mix(c, hex(0xA0C0D8), 0.6f * (1 - depth) * (1 - depth));
        }
    }
    return img;
}

RgbImage bookshelf() {
    RgbImage img;
    fill_all(img, hex(0x3A2010));
    Rng rng(291);
    const Rgb spines[8] = {hex(0x802020), hex(0x204080), hex(0x206030), hex(0xA08020), hex(0x602070),
                           hex(0x304050), hex(0xC05020), hex(0x505050)};
    for (int shelf = 0; shelf < 4; ++shelf) {
        // Shelves are 50 apart, and the board above ends 45 above this base. Books are at most 42
        // high, so at least 3 pixels stay free; taller ones would paint over that board.
        const float base = 46 + float(shelf) * 50;
        fill_rect(img, 0, base, 320, base + 5, hex(0x6A4020));
        float x = 4;
        // The last book may start just short of 314 and be up to 14 wide, so it can run past the
        // right edge, and the row has no empty end.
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

RgbImage chess_board() {
    RgbImage img;
    // A panelled wall behind the board.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < W; ++x) {
            const float grain = fbm(float(x) / 30.f, float(y) / 3.f, 302, 4);
            const bool seam = x % 53 < 2 || y % 29 < 1;
            img.at(x, y) = seam ? hex(0x180C08) : mix(hex(0x3A2010), hex(0x6A3E20), grain);
        }
    }
    for (int y = 60; y < H; ++y) {
        // Perspective depth with the horizon at y = 40, hidden behind the wall. It falls from 10
        // at row 60 to about 1.26 at the bottom. The floor has to start below row 40, where the
        // divisor would be zero.
        const float z = 200.f / (float(y) - 40.f);
        for (int x = 0; x < W; ++x) {
            const float u = (float(x) - 160.f) * z / 40.f, v = z * 4.f;
            // Floor, not a plain cast: a cast would send both -0.5 and 0.5 to 0 and merge the two
            // files beside the centre line into one of double width.
            const bool dark = ((int(std::floor(u)) + int(std::floor(v))) & 1) != 0;
            // Eight files, four each side of the centre. The limit on v sets the far edge: z is 4
            // at y = 90, where v is exactly 16, so the board begins on row 91.
            const bool on = std::fabs(u) < 4.f && v < 16.f;
            Rgb c = on ? (dark ? hex(0x402818) : hex(0xE0C8A0)) : hex(0x201410);
            c = scale(c, 0.5f + 0.5f * clamp01((float(y) - 60) / 140.f) + 0.1f * noise(float(x) / 3.f, float(y), 301));
            img.at(x, y) = c;
        }
    }
    // Two pieces.
    fill_poly(img, {140, 150, 160, 150, 156, 120, 144, 120}, hex(0xF0F0E8));
    fill_circle(img, 150, 114, 8, hex(0xF0F0E8));
    fill_rect(img, 136, 150, 164, 156, hex(0xF0F0E8));
    fill_poly(img, {196, 120, 212, 120, 209, 98, 199, 98}, hex(0x202020));
    fill_circle(img, 204, 93, 6, hex(0x202020));
    fill_rect(img, 193, 120, 215, 125, hex(0x202020));
    return img;
}

RgbImage cloudscape() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 70.f, float(y) / 35.f, 311, 6);
            const Rgb base = mix(hex(0x5080C8), hex(0xA8C8E8), float(y) / 199.f);
            const float k = smoothstep(0.42f, 0.75f, n);
            // Thin cloud is white and lets the sky through by k; above 0.6 the cloud itself turns
            // greyer, 0.3 of the way at n = 0.7, which gives the dense parts their shaded look.
            img.at(x, y) = mix(base, mix(hex(0xFFFFFF), hex(0xB0B8C8), clamp01((n - 0.6f) * 3)), k);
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
        // Shadow, stone and highlight are painted in this order for each pebble, so a later stone
        // covers earlier ones together with their highlights and drops its shadow on them. The
        // shadow lies to the lower right and the highlight to the upper left, as if from one
        // light.
        fill_ellipse(img, x + 1.5f, y + 2, r, r * 0.75f, hex(0x201810), 0.6f);
        fill_ellipse(img, x, y, r, r * 0.75f, add(c, {rng.range(-0.05f, 0.05f), 0, rng.range(-0.05f, 0.05f)}));
        fill_ellipse(img, x - r * 0.3f, y - r * 0.3f, r * 0.4f, r * 0.25f, hex(0xFFFFFF), 0.18f);
    }
    return img;
}

RgbImage misty_mountains() {
    RgbImage img;
    sky(img, 199, {hex(0xB0A8D0), hex(0xF0D0C0), hex(0xF8E8D0)});
    glow(img, 230, 40, 90, hex(0x806040), 0.8f);
    fill_circle(img, 230, 40, 12, hex(0xFFF0D8));
    // Ridges go from far to near, and each fills its columns down to the bottom edge, so every
    // ridge hides the lower part of those before it. Reversing the loop would leave the far ridges
    // on top.
    for (int l = 0; l < 7; ++l) {
        const float t = float(l) / 6.f;
        const Rgb c = mix(hex(0xC0B8D0), hex(0x302840), t);
        for (int x = 0; x < W; ++x) {
            const float h = 50.f + float(l) * 22.f - 40.f * fbm(float(x) / (80.f - float(l) * 6.f), float(l), 331 + uint32_t(l), 5);
            for (int y = std::max(0, int(h)); y < H; ++y) {
                // Each ridge is darkest at its crest and fades into the mist below it, with a
                // grain of forest on the nearer ones.
                const float fade = clamp01((float(y) - h) / 40.f);
                const float forest = t * 0.12f * (fbm(float(x) / 4.f, float(y) / 4.f, 340 + uint32_t(l), 3) - 0.5f);
                // The mist weakens as ridges come nearer: its greatest share is 0.55 on the
                // farthest and 0.22 on the nearest. The forest grain is zero on the farthest
                // ridge, where t is 0.
                img.at(x, y) = add(mix(c, hex(0xE8D8E0), 0.55f * fade * (1 - t * 0.6f)), {forest, forest, forest});
            }
        }
    }
    return img;
}

RgbImage tiled_roof() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        const int row = y / 10;
        for (int x = 0; x < W; ++x) {
            // Every other course is shifted by half a tile. The column and the position within the
            // tile must both use this shift: at x = 10 in an odd course, 18 gives column 1 and u =
            // 0.125.
            const int off = (row % 2) * 8;
            const int col = (x + off) / 16;
            const float u = float((x + off) % 16) / 16.f, v = float(y % 10) / 10.f;
            // Brightest along the middle of a tile and darker down its length. The next course
            // starts bright again, and that step makes the tiles seem to overlap.
            const float shade = 0.7f + 0.3f * std::sin(u * 3.14159f) - 0.25f * v;
            // Sampled by tile and not by pixel, so one tile has one base colour.
            const float n = noise(float(col) * 3.1f, float(row) * 1.7f, 341);
            const Rgb tile = mix(hex(0xB04828), hex(0x803020), n);
            img.at(x, y) = scale(add(tile, {0.04f * noise(float(x) / 2.f, float(y) / 2.f, 342), 0, 0}), shade);
        }
    }
    return img;
}

RgbImage rain_window() {
    RgbImage img;
    // A blurred street at dusk behind wet glass.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 50.f, float(y) / 50.f, 351, 3);
            img.at(x, y) = ramp({hex(0x182838), hex(0x304858), hex(0x506878)}, n * 0.8f + float(y) / 600.f);
        }
    }
    const Rgb lights[4] = {hex(0xF8C060), hex(0xF06040), hex(0x80C0F0), hex(0xF8E0A0)};
    Rng rng(352);
    for (int i = 0; i < 26; ++i) glow(img, rng.range(0, W), rng.range(90, 170), rng.range(8, 20), lights[i % 4], 0.7f);
    for (int i = 0; i < 160; ++i) {
        const float x = rng.range(0, W), y = rng.range(0, H), r = rng.range(1.5f, 4.5f);
        fill_circle(img, x, y, r, hex(0x102030), 0.45f);
        fill_circle(img, x - r * 0.3f, y - r * 0.3f, r * 0.45f, hex(0xE0F0FF), 0.6f);
        // Only the larger drops leave a trail. They also take two more random numbers, so changing
        // this limit changes the drops after the first one affected.
        if (r > 3.5f) line(img, x, y, x + rng.range(-2, 2), y + rng.range(12, 30), 1.2f, hex(0x8090A0), 0.35f);
    }
    return img;
}

RgbImage forest_canopy() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = fbm(float(x) / 18.f, float(y) / 18.f, 361, 6);
            // The narrow step from 0.70 to 0.74 gives the sky gaps crisp outlines, and the 0.85
            // lets a little leaf colour remain in them.
            const float gap = smoothstep(0.70f, 0.74f, fbm(float(x) / 45.f, float(y) / 45.f, 362, 4)) * 0.85f;
            const float vein = 0.12f * noise(float(x) / 3.f, float(y) / 3.f, 363);
            const Rgb leaf = ramp({hex(0x0A2010), hex(0x205A20), hex(0x58A038), hex(0xB8E070)}, clamp01(n + vein - 0.06f));
            img.at(x, y) = mix(leaf, hex(0xE8F8FF), gap);
        }
    }
    return img;
}

RgbImage marble() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The noise term shifts the phase far more than x does from pixel to pixel, which
            // bends what would be straight upright bands into wandering veins.
            const float t = float(x) / 40.f + 4.f * fbm(float(x) / 60.f, float(y) / 60.f, 371, 6);
            const float v = std::fabs(std::sin(t * 3.f));
            // Veins lie where the sine crosses zero. The small exponent keeps them thin by lifting
            // everything else quickly: v = 0.1 is already half way to the pale colour.
            img.at(x, y) = mix(hex(0x4A5A50), hex(0xE8ECE0), std::pow(v, 0.3f));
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
                // The sixth power keeps the film nearly clear until close to the edge. At half the
                // radius it is about 0.02, at 0.9 about 0.53, so the opacity below goes from 0.12
                // in the middle to 0.92 on the rim.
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
            // A soft band along a line through the centre that drops 0.3 pixels for each one
            // across, from y = 52 at the left edge to about 148 at the right. At 45 pixels above
            // or below the line it has faded to about 0.37.
            const float band = std::exp(-std::pow((float(y) - 100 - 0.3f * (float(x) - 160)) / 45.f, 2.f));
            img.at(x, y) = add(hex(0x04040C), scale(ramp({hex(0x100820), hex(0x502060), hex(0xD08060), hex(0xF0E0C0)}, n), band * n * 1.2f));
        }
    }
    Rng rng(392);
    for (int i = 0; i < 600; ++i) {
        // Cubing makes bright stars rare: a draw of 0.5 gives only 0.125.
        const float b = std::pow(rng.uniform(), 3.f);
        img.set(rng.below(W), rng.below(H), mix(hex(0x606080), hex(0xFFFFFF), b));
    }
    return img;
}

RgbImage kaleidoscope() {
    RgbImage img;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float a = std::atan2(float(y) - 100, float(x) - 160);
            const float r = std::hypot(float(x) - 160, float(y) - 100);
            const float seg = 3.14159f / 6.f;
            // Folds the full circle into one wedge of 30 degrees, mirrored at each border. Adding
            // a full turn first makes the angle positive for fmod. Angles 0.6 and -0.6 leave
            // remainders of 0.6 and about 0.447, and both end up 0.076 from the wedge's zero line,
            // so they sample the same noise.
            a = std::fabs(std::fmod(a + 6.2831853f, 2 * seg) - seg);
            const float u = r * std::cos(a) / 30.f, v = r * std::sin(a) / 30.f;
            const float n = fbm(u, v, 401, 5);
            img.at(x, y) = ramp({hex(0x200830), hex(0xC02060), hex(0xF0A030), hex(0x30C0B0), hex(0x2030A0)}, std::fmod(n * 2.f + r / 300.f, 1.f));
        }
    }
    return img;
}

} // namespace

// Ties puzzle numbers to pictures; the numbers do not follow the order of the functions above.
// Number 40 has no case of its own and is served by the default, as is any number outside 21 to
// 39.
RgbImage pattern(int puzzle) {
    switch (puzzle) {
    case 21: return mandelbrot();
    case 22: return julia();
    case 23: return stained_glass();
    case 24: return truchet();
    case 25: return mosaic();
    case 26: return lavender();
    case 27: return galaxy();
    case 28: return ocean_waves();
    case 29: return bookshelf();
    case 30: return chess_board();
    case 31: return kaleidoscope();
    case 32: return soap_bubbles();
    case 33: return night_sky();
    case 34: return cloudscape();
    case 35: return pebbles();
    case 36: return misty_mountains();
    case 37: return tiled_roof();
    case 38: return rain_window();
    case 39: return marble();
    default: return forest_canopy();
    }
}

} // namespace datagen::motifs
