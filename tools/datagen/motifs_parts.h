// Building blocks shared by the motif files.
#pragma once

#include "tools/datagen/picture.h"
#include "tools/datagen/render.h"

#include <vector>

namespace datagen::motifs {

// Declares helpers that draw into an image the caller owns, passed by non-const reference, and two
// functions that return a whole picture by value for a puzzle number.
void sky(RgbImage& img, int horizon, const std::vector<Rgb>& stops);
void clouds(RgbImage& img, int y0, int y1, uint32_t seed, Rgb c, float amount);
void sea(RgbImage& img, int horizon, Rgb near, Rgb far, uint32_t seed, float sparkle_x, Rgb sparkle);
void hills(RgbImage& img, float base, float height, float width, uint32_t seed, Rgb top, Rgb bottom);
void tree(RgbImage& img, float x, float ground, float size, Rgb leaf, uint32_t seed);
void pine(RgbImage& img, float x, float ground, float height, Rgb c);
void house(RgbImage& img, float x, float ground, float w, float h, Rgb wall, Rgb roof, Rgb window);

// The two ranges meet without overlapping, so the caller chooses by number: 20 belongs here, 21 to
// pattern().
RgbImage scene(int puzzle);   // 1 to 20
RgbImage pattern(int puzzle); // 21 to 40

} // namespace datagen::motifs
