// What changed between two frames of screen memory, so that a backend converts, uploads and
// presents only that part (a moving pointer touches a few hundred pixels of 64000).
#pragma once

#include <array>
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

// The same answer for a frame whose pixels stand still while its palette cycles (the
// highscore screens, every frame): where each colour shows is found once, with one look at
// the pixels, and each new DAC then costs 256 steps instead of a look at 64000 pixels.
class ColourPlaces {
  public:
    // The frame's pixels changed: the places are found again at the next palette change.
    void forget() { known_ = false; }
    // palette_difference(screen, dac_before, dac_after), for the screen as it was at the last
    // forget() or since.
    ScreenRect palette_difference(const uint8_t* screen, const uint8_t* dac_before,
                                  const uint8_t* dac_after);

  private:
    void find(const uint8_t* screen);
    bool known_ = false;
    std::array<ScreenRect, 256> places_{};
};

} // namespace pc
