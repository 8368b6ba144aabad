// How hard a puzzle picture is to restore: pieces that look alike. A piece's look is the
// CIELAB means of its 4 x 4-pixel blocks (100 of them); it is a look-alike when the root mean
// square distance of those means to another piece's lies within LOOK_ALIKE_DISTANCE. The data
// tests, the generator and the picture-pack tool all measure with this one function.
#pragma once

#include <array>
#include <cstdint>

namespace datagen {

struct Lab {
    double l = 0, a = 0, b = 0;
};

// sRGB (8-bit components, D65) to CIELAB.
Lab lab_from_srgb(uint8_t r, uint8_t g, uint8_t b);
double delta_e(const Lab& x, const Lab& y); // CIE76

inline constexpr double LOOK_ALIKE_DISTANCE = 4.0;
inline constexpr int PIECES = 40;

struct LookAlikes {
    int count = 0;                           // pieces with a look-alike, 0 to 40
    std::array<double, PIECES> nearest = {}; // each piece's distance to its nearest other piece
};

// A 320 x 200 picture of palette indices with its 6-bit palette (768 bytes), as the game
// shows it.
LookAlikes measure_look_alikes(const uint8_t* pixels, const uint8_t* palette6);

} // namespace datagen
