/*
 * Paints noise, gradients and soft-edged shapes into a floating-point RGB image of W by H pixels.
 * The shapes clip their loops to the image, work out how much of each pixel they cover and blend
 * the colour in by that share; fill_rect() and vertical_gradient() overwrite instead, and glow()
 * adds light. Later calls therefore paint over earlier ones. The noise keeps no state: the same
 * position and seed give the same value.
 */
#include "tools/datagen/art/render.h"

#include <algorithm>
#include <cmath>

namespace datagen {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float e0, float e1, float x) {
    // e0 and e1 must differ; with e1 below e0 the curve falls instead of rising.
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

namespace {

float lattice(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates hash as well as positive ones.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits are as many as a float holds exactly, so the result covers 0 to 1 with both ends
    // included.
    return float(h & 0xFFFFFF) / 16777215.f;
}

} // namespace

float noise(float x, float y, uint32_t seed) {
    // floor, unlike a plain cast, keeps the cells continuous below zero: -0.25 lies in cell -1 at
    // 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(x, y, seed + uint32_t(o) * 101u);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 9.7f;
        amp *= 0.5f;
    }
    // Dividing by the summed amplitudes keeps the result within 0 to 1 for any number of octaves;
    // three add up to 0.875.
    return sum / norm;
}

Rgb ramp(const std::vector<Rgb>& stops, float t) {
    t = clamp01(t) * float(stops.size() - 1);
    // Keeps i + 1 valid at t = 1: with three stops the position is 2.0, i is held at 1 and the mix
    // lands on the last stop. At least two stops are needed.
    const size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - float(i));
}

void fill_all(RgbImage& img, Rgb c) { std::fill(img.px.begin(), img.px.end(), c); }

void vertical_gradient(RgbImage& img, int y0, int y1, const std::vector<Rgb>& stops) {
    for (int y = std::max(0, y0); y <= std::min(H - 1, y1); ++y) {
        // Measured from the unclipped y0, so a gradient that starts above the image keeps its
        // slope.
        const Rgb c = ramp(stops, y1 == y0 ? 0.f : float(y - y0) / float(y1 - y0));
        for (int x = 0; x < W; ++x) img.at(x, y) = c;
    }
}

void fill_rect(RgbImage& img, float x0, float y0, float x1, float y1, Rgb c) {
    // The far edges are exclusive: 2 to 5 fills 2, 3 and 4, so rectangles that share an edge
    // neither overlap nor leave a gap.
    for (int y = std::max(0, int(std::ceil(y0))); y < std::min(H, int(std::ceil(y1))); ++y) {
        for (int x = std::max(0, int(std::ceil(x0))); x < std::min(W, int(std::ceil(x1))); ++x) {
            img.at(x, y) = c;
        }
    }
}

void fill_ellipse(RgbImage& img, float cx, float cy, float rx, float ry, Rgb c, float alpha) {
    for (int y = std::max(0, int(cy - ry - 1)); y <= std::min(H - 1, int(cy + ry + 1)); ++y) {
        for (int x = std::max(0, int(cx - rx - 1)); x <= std::min(W - 1, int(cx + rx + 1)); ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // Roughly the distance to the rim in pixels, negative inside; it is exact for a
            // circle. A pixel centre right on the rim gets half the alpha.
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.f) * std::min(rx, ry);
            img.blend(x, y, c, alpha * clamp01(0.5f - d));
        }
    }
}

void fill_circle(RgbImage& img, float cx, float cy, float r, Rgb c, float alpha) {
    fill_ellipse(img, cx, cy, r, r, c, alpha);
}

void fill_poly(RgbImage& img, const std::vector<float>& xy, Rgb c, float alpha) {
    const size_t n = xy.size() / 2;
    float miny = 1e9f, maxy = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        miny = std::min(miny, xy[2 * i + 1]);
        maxy = std::max(maxy, xy[2 * i + 1]);
    }
    // Four sub-rows per pixel row give the edges a little softness.
    for (int y = std::max(0, int(miny)); y <= std::min(H - 1, int(maxy)); ++y) {
        std::vector<float> cover(W, 0.f);
        for (int sub = 0; sub < 4; ++sub) {
            const float sy = float(y) + (float(sub) + 0.5f) / 4.f;
            std::vector<float> xs;
            for (size_t i = 0; i < n; ++i) {
                const float ax = xy[2 * i], ay = xy[2 * i + 1];
                const float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
                // One end of the edge counts and the other does not, so a corner on the sample row
                // is not counted twice and crossings come in pairs. Level edges never pass, which
                // keeps by - ay from being zero.
                if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) {
                    xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
                }
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                for (int x = std::max(0, int(xs[k])); x <= std::min(W - 1, int(xs[k + 1])); ++x) {
                    // The exact share of this pixel within the span: 2.25 to 4.5 covers 0.75, 1
                    // and 0.5 of pixels 2, 3 and 4, each counted as a quarter for its sub-row.
                    const float l = std::max(xs[k], float(x)),
                                r = std::min(xs[k + 1], float(x + 1));
                    if (r > l) cover[x] += (r - l) / 4.f;
                }
            }
        }
        for (int x = 0; x < W; ++x) img.blend(x, y, c, alpha * cover[x]);
    }
}

void line(RgbImage& img, float x0, float y0, float x1, float y1, float width, Rgb c, float alpha) {
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    const float pad = width / 2 + 1;
    for (int y = std::max(0, int(std::min(y0, y1) - pad));
         y <= std::min(H - 1, int(std::max(y0, y1) + pad)); ++y) {
        for (int x = std::max(0, int(std::min(x0, x1) - pad));
             x <= std::min(W - 1, int(std::max(x0, x1) + pad)); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
            // Holding the nearest point on the segment rounds the ends. A line of zero length
            // becomes a dot with width as its diameter.
            t = clamp01(t);
            const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            const float d = std::sqrt(ex * ex + ey * ey) - width / 2;
            img.blend(x, y, c, alpha * clamp01(0.5f - d));
        }
    }
}

void glow(RgbImage& img, float cx, float cy, float r, Rgb c, float strength) {
    for (int y = std::max(0, int(cy - r)); y <= std::min(H - 1, int(cy + r)); ++y) {
        for (int x = std::max(0, int(cx - r)); x <= std::min(W - 1, int(cx + r)); ++x) {
            const float dx = float(x) - cx, dy = float(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            // The loop covers a square, and beyond the radius the squared falloff would rise again
            // in its corners.
            if (d >= 1) continue;
            // Halfway out, a quarter of the strength is left.
            const float k = strength * (1 - d) * (1 - d);
            Rgb& p = img.at(x, y);
            p = add(p, scale(c, k));
        }
    }
}

} // namespace datagen
