// How well the forty pieces of a puzzle picture can be told apart by looking. Each 40 x 40
// piece is seen as 10 x 10 blocks of 4 x 4 pixels, each block as its mean colour in CIELAB;
// two pieces differ by the root mean square of their blocks' colour distances. A piece whose
// nearest other piece lies within LOOKALIKE_DISTANCE is a look-alike: the player can only
// place it by trial.
#pragma once

#include <array>
#include <cstdint>

namespace datagen {

inline constexpr int PIECES = 40;
inline constexpr float LOOKALIKE_DISTANCE = 4.f;

struct PieceMeasure {
    std::array<float, PIECES> nearest = {}; // distance of each piece to its most alike other piece
    int lookalikes = 0;                     // pieces with nearest below LOOKALIKE_DISTANCE
    float clarity = 0;                      // mean nearest distance of the ten most alike pieces
};

// px: 320 x 200 palette indices; pal: 768 six-bit DAC values.
PieceMeasure measure_pieces(const uint8_t* px, const uint8_t* pal);
// CIELAB distance of two 6-bit DAC colours (three bytes each).
float colour_distance(const uint8_t* a, const uint8_t* b);

} // namespace datagen
