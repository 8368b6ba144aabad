// The game's 5 x 8 bitmap font, built into the program for the text-mode banner and written
// out as C_Z88.FNT by the data generator.
#pragma once

#include <cstdint>

namespace pc {

// 256 glyphs of 8 rows, top first; bit k of a row is column k from the left, columns 0 to 4.
extern const uint8_t BIOS_FONT[256][8];

} // namespace pc
