// What a shot must show, composed by the game's own drawing code from the data files: pages
// through a palette, compared pixel for pixel with the robot's shots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pages.h"
#include "tests/support/robot_run.h"

namespace intro_test {

struct Rect {
    int x = 0, y = 0, width = 320, height = 200;
};
inline constexpr Rect WHOLE_SCREEN{};

// A screen as the window would show it: 320 x 200 RGB.
struct Screen {
    std::vector<uint8_t> rgb;
};
Screen screen_of(const Page& page, const Palette& palette);

// Runs the game's loaders in the data directory: a picture into a page (its palette into
// current_palette with flag 1), the font, an archive record.
void load_data_picture(int16_t page, const char* name, uint8_t palette_flag);
void load_data_font();
void load_data_record(uint8_t record, int16_t page, const char* archive, uint8_t palette_flag);

// Pixels of the shot inside the rectangle (and outside the excluded one) that differ.
int differing_pixels(const testsupport::Image& shot, const Screen& expected,
                     Rect within = WHOLE_SCREEN, Rect except = {0, 0, 0, 0});
bool shows(const testsupport::Image& shot, const Screen& expected, Rect within = WHOLE_SCREEN,
           Rect except = {0, 0, 0, 0});

} // namespace intro_test
