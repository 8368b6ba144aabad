// Photographs into the game's colours with libimagequant: a palette for the free indices
// (1 to 223 for a puzzle) built from one or several pictures together, and each picture
// remapped with error-diffusion dithering. The other indices keep their colours (the game's
// UI colours) and are never used for pixels.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// 320 x 200 pictures of 3 bytes a pixel in, palette entries and pixels out. False (with the
// library's reason in error) when quantisation fails.
bool fit_palette(const std::vector<const uint8_t*>& rgb_images,
                 const std::vector<uint8_t>& free_indices, datagen::Palette& pal,
                 const std::vector<datagen::Picture*>& out, std::string& error);

// The same for the generator's true-colour pictures: the intro's frames are quantised with
// the picture that the intro reveals last.
void fit_palette_rgb(const std::vector<const datagen::RgbImage*>& images,
                     const std::vector<uint8_t>& free_indices, datagen::Palette& pal,
                     const std::vector<datagen::Picture*>& out);

} // namespace pack
