// True colour to the game's 256 colours: a palette by median cut (refined by a few rounds of
// k-means) over one or several pictures that must share it, then error-diffusion dithering.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <cstdint>
#include <vector>

namespace datagen {

enum class Dither { None, Diffuse };

// Builds colours for the given free indices of pal from all images together, and writes each
// image into its picture with them. Indices not listed keep their palette entries and are
// never used for pixels.
void quantize(const std::vector<const RgbImage*>& images, const std::vector<uint8_t>& free_indices,
              Palette& pal, const std::vector<Picture*>& out, Dither dither = Dither::Diffuse);

// The same, with the colours made from palette_from and the images written with them: a
// picture's second language gets exactly the palette of its first.
void quantize_like(const std::vector<const RgbImage*>& palette_from,
                   const std::vector<const RgbImage*>& images,
                   const std::vector<uint8_t>& free_indices, Palette& pal,
                   const std::vector<Picture*>& out, Dither dither = Dither::Diffuse);

// Indices first..last inclusive, except those listed in without.
std::vector<uint8_t> index_range(int first, int last, std::vector<int> without = {});

} // namespace datagen
