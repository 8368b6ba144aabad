// The two strips of NRS0 that rise from the bottom edge over the title pictures: the band over
// the morning's ground, then the caption plate over NRS2. The data generator draws them at these
// places of NRS0 (the rest of it is never shown); the intro lifts them from there.
#pragma once

#include <cstdint>

#include "core/click_fields.h"

struct RisingStrip {
    ScreenRect source;  // on NRS0
    int16_t x = 0;      // where it rises
    int16_t stop_y = 0; // the line its top stays below
};

inline constexpr RisingStrip TITLE_BAND{{0, 0, 319, 39}, 0, 64};
inline constexpr RisingStrip TITLE_CAPTION{{0, 155, 99, 170}, 135, 130};
