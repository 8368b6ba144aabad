// The forty puzzle pictures, rendered in true colour. They grow harder with their number:
// the order is that of their ease as a player feels it (puzzle_ease in measure.h), from scenes
// of objects whose edges plainly match to uniform textures with no up or down.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <string>

namespace datagen {

inline constexpr int PUZZLE_COUNT = 40;

// Puzzle 1 to 40.
RgbImage render_motif(int puzzle);
std::string motif_name(int puzzle);

} // namespace datagen
