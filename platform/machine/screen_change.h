// What changed between two frames of screen memory, so that a backend converts, uploads and
// presents only that part (a moving pointer touches a few hundred pixels of 64000).
#pragma once

#include <cstdint>

namespace pc {

// A rectangle of the 320 x 200 screen, x0 and y0 inclusive, x1 and y1 exclusive.
struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const ScreenRect&) const = default;
};
ScreenRect whole_screen();
// The smallest rectangle that holds both.
ScreenRect rect_union(const ScreenRect& a, const ScreenRect& b);
// The bounding rectangle of the bytes in which two 320 x 200 frames differ; empty when none.
ScreenRect screen_difference(const uint8_t* before, const uint8_t* after);
// The bounding rectangle of the pixels of a frame whose colour changed with the DAC (768 bytes,
// before and after): a palette that cycles a few entries repaints only where they show.
ScreenRect palette_difference(const uint8_t* screen, const uint8_t* dac_before,
                              const uint8_t* dac_after);

} // namespace pc
