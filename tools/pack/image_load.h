// Reading a user's picture into the game's 320 x 200 screen: decoded by libvips (orientation
// tag honoured, colour profile applied, alpha laid on black), the largest 4:3 region cropped,
// then resampled to 320 x 200 so that it fills the 4:3 screen with the screen's tall pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

enum class Align { Centre, Top, Bottom };

struct SourceImage {
    std::vector<uint8_t> rgb;  // 320 x 200 x 3, row by row
    int width = 0, height = 0; // the image as the viewer shows it (after its orientation)
    std::string format;        // e.g. "jpeg", "png"
};

// Starts libvips once; false (with a message) when it cannot run.
bool start_image_library(const char* argv0);
void stop_image_library();

// The default refusal limit: larger images are far beyond any camera and are treated as
// decompression bombs.
inline constexpr uint64_t DEFAULT_MAX_PIXELS = 250'000'000;

// Loads one file. On failure returns false and sets error to the reason (without the name).
bool load_screen_image(const std::string& path, Align align, uint64_t max_pixels, SourceImage& out,
                       std::string& error);

// Crop of the largest 4:3 region of a w x h image, in its pixels.
struct Crop {
    int x = 0, y = 0, w = 0, h = 0;
};
Crop crop_4_3(int w, int h, Align align);

} // namespace pack
