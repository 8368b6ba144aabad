// A small PNG writer for screenshots and previews: 8-bit RGB, stored (uncompressed) deflate
// blocks, so it needs no library.
#pragma once

#include <cstdint>

namespace pc {

// Writes width x height pixels of 3 bytes each, row by row. Returns false when the file could
// not be written.
bool write_png_rgb(const char* path, int width, int height, const uint8_t* rgb);

} // namespace pc
