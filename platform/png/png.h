// A small PNG writer for screenshots, previews and icons: 8-bit RGB or RGBA, stored (uncompressed) deflate
// blocks, so it needs no library.
#pragma once

#include <cstdint>

namespace pc {

// Writes width x height pixels of 3 bytes each, row by row. Returns false when the file could
// not be written.
bool write_png_rgb(const char* path, int width, int height, const uint8_t* rgb);
// The same with 4 bytes a pixel, the fourth the opacity (icons).
bool write_png_rgba(const char* path, int width, int height, const uint8_t* rgba);

} // namespace pc
