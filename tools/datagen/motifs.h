// The forty puzzle pictures, rendered in true colour. They grow harder with their number:
// clear scenes with big shapes first, then busy scenes, then patterns, then the subtle ones
// whose pieces differ only in fine detail.
#pragma once

#include "tools/datagen/picture.h"

#include <string>

namespace datagen {

inline constexpr int PUZZLE_COUNT = 40;

// Puzzle 1 to 40.
RgbImage render_motif(int puzzle);
std::string motif_name(int puzzle);

} // namespace datagen
