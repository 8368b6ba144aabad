// The forty puzzle pictures, rendered in true colour. They grow harder with their number:
// the order is that of their clarity (measure.h), from pictures whose every piece is plainly
// its own to those whose pieces differ only in gentle gradients and fine detail.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <string>

namespace datagen {

inline constexpr int PUZZLE_COUNT = 40;

// Puzzle 1 to 40.
RgbImage render_motif(int puzzle);
std::string motif_name(int puzzle);

} // namespace datagen
