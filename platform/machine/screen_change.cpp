#include "platform/machine/screen_change.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/machine.h"

namespace pc {

ScreenRect whole_screen() { return {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}; }

ScreenRect rect_union(const ScreenRect& a, const ScreenRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

ScreenRect screen_difference(const uint8_t* before, const uint8_t* after) {
    ScreenRect r{SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0};
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* a = before + y * SCREEN_WIDTH;
        const uint8_t* b = after + y * SCREEN_WIDTH;
        // Whole rows first: most rows of most frames are the same.
        if (std::memcmp(a, b, SCREEN_WIDTH) == 0) continue;
        r.y0 = std::min(r.y0, y);
        r.y1 = y + 1;
        int left = 0;
        while (a[left] == b[left]) ++left;
        int right = SCREEN_WIDTH;
        while (a[right - 1] == b[right - 1]) --right;
        r.x0 = std::min(r.x0, left);
        r.x1 = std::max(r.x1, right);
    }
    return r.empty() ? ScreenRect{} : r;
}

} // namespace pc
