// Our picture files are plain 320 x 200 x 8-bit PCX files, so any paint program opens them.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <cstdint>
#include <vector>

namespace datagen {

std::vector<uint8_t> encode_pcx(const Picture& pic);

// The 8-bit palette byte that the game's loader turns back into the 6-bit value c6
// (it computes v * 63 / 255, truncating).
uint8_t palette_byte(uint8_t c6);

} // namespace datagen
