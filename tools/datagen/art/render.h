// True-colour drawing for the puzzle pictures and screen backgrounds: seeded noise, shapes
// with soft edges, gradients. Everything is deterministic; randomness comes from Rng.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <cstdint>
#include <vector>

namespace datagen {

// A small fixed-seed generator (xorshift), so every run draws the same pictures.
class Rng {
  public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) { next(); }
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float uniform() { return float(next() >> 8) / 16777216.f; }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(next() % uint32_t(n)); }

  private:
    uint32_t s_;
};

float clamp01(float v);
float smoothstep(float e0, float e1, float x);
// Value noise in 0..1 with a seed, smooth between integer lattice points.
float noise(float x, float y, uint32_t seed);
// Sum of octaves of noise, in 0..1.
float fbm(float x, float y, uint32_t seed, int octaves = 4);

// A colour ramp through evenly spaced stops, t in 0..1.
Rgb ramp(const std::vector<Rgb>& stops, float t);

void fill_all(RgbImage& img, Rgb c);
void vertical_gradient(RgbImage& img, int y0, int y1, const std::vector<Rgb>& stops);
void fill_rect(RgbImage& img, float x0, float y0, float x1, float y1, Rgb c);
void fill_circle(RgbImage& img, float cx, float cy, float r, Rgb c, float alpha = 1.f);
void fill_ellipse(RgbImage& img, float cx, float cy, float rx, float ry, Rgb c, float alpha = 1.f);
// A polygon given as x,y pairs, even-odd filled with a soft edge.
void fill_poly(RgbImage& img, const std::vector<float>& xy, Rgb c, float alpha = 1.f);
void line(RgbImage& img, float x0, float y0, float x1, float y1, float width, Rgb c,
          float alpha = 1.f);
// A glow that falls off with distance, added to what is there.
void glow(RgbImage& img, float cx, float cy, float r, Rgb c, float strength = 1.f);

} // namespace datagen
