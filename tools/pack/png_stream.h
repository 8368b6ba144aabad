// Large PNG files read a row at a time: only the rows and columns of a crop are kept, added up
// in blocks as they come, so a picture of a million pixels across needs a few rows of memory
// rather than the whole picture (PNG cannot shrink while decoding as JPEG can).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct PngCrop {
    int x = 0, y = 0, w = 0, h = 0; // in the stored pixels
    int block = 1;                  // each block x block square becomes one pixel
};

struct PngPixels {
    std::vector<uint8_t> rgba; // w x h x 4, straight (not premultiplied) alpha
    int w = 0, h = 0;
};

// False with the reason in error when the file is damaged or cut short.
bool read_png_crop(const std::string& path, const PngCrop& crop, PngPixels& out,
                   std::string& error);

} // namespace pack
