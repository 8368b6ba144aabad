/*
 * Finds the part of a frame that needs redrawing as one rectangle, from changed pixels or from a
 * changed palette. The scans over rows start from an inside-out rectangle and widen it with each
 * row that counts, so a scan that meets no change ends empty and returns the all-zero rectangle.
 * ColourPlaces keeps one rectangle per colour instead and joins those whose DAC entry changed; its
 * table holds until forget(), which has to come between a change of the pixels and the next
 * palette question.
 */
#include "platform/machine/screen_change.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine/machine.h"

namespace pc {

ScreenRect whole_screen() { return {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}; }

ScreenRect rect_union(const ScreenRect& a, const ScreenRect& b) {
    // An empty rectangle must stay out of the min and max: {0, 0, 0, 0} joined with {10, 10, 20,
    // 20} would otherwise stretch to the screen's corner.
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
        // The row is known to differ, so both scans stop inside it without a bounds check; a
        // difference only at x = 5 gives left 5 and right 6.
        int left = 0;
        while (a[left] == b[left]) ++left;
        int right = SCREEN_WIDTH;
        while (a[right - 1] == b[right - 1]) --right;
        r.x0 = std::min(r.x0, left);
        r.x1 = std::max(r.x1, right);
    }
    return r.empty() ? ScreenRect{} : r;
}

namespace {

// Which of the 256 entries the new DAC shows differently: only the low 6 bits reach the screen.
bool changed_entries(const uint8_t* dac_before, const uint8_t* dac_after,
                     std::array<bool, 256>& changed) {
    bool any = false;
    for (size_t i = 0; i < changed.size(); ++i) {
        changed[i] = false;
        for (size_t k = 0; k < 3; ++k)
            if ((dac_before[i * 3 + k] ^ dac_after[i * 3 + k]) & 63) changed[i] = true;
        any = any || changed[i];
    }
    return any;
}

} // namespace

ScreenRect ColourPlaces::palette_difference(const uint8_t* screen, const uint8_t* dac_before,
                                            const uint8_t* dac_after) {
    std::array<bool, 256> changed{};
    if (!changed_entries(dac_before, dac_after, changed)) return {};
    // While the table is known, screen isn't read at all.
    if (!known_) find(screen);
    ScreenRect r;
    // A changed colour that shows nowhere has an empty place and adds nothing.
    for (size_t i = 0; i < changed.size(); ++i)
        if (changed[i]) r = rect_union(r, places_[i]);
    return r;
}

void ColourPlaces::find(const uint8_t* screen) {
    places_.fill(ScreenRect{});
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* row = screen + y * SCREEN_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            ScreenRect& p = places_[row[x]];
            if (p.empty()) {
                p = {x, y, x + 1, y + 1};
                continue;
            }
            p.x0 = std::min(p.x0, x);
            p.x1 = std::max(p.x1, x + 1);
            // Rows run downwards, so y0 is final from the colour's first pixel and y1 just follows
            // the latest row.
            p.y1 = y + 1;
        }
    }
    known_ = true;
}

ScreenRect palette_difference(const uint8_t* screen, const uint8_t* dac_before,
                              const uint8_t* dac_after) {
    std::array<bool, 256> changed{};
    if (!changed_entries(dac_before, dac_after, changed)) return {};
    ScreenRect r{SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0};
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* row = screen + y * SCREEN_WIDTH;
        // This scan needs its bound, as the row may show no changed colour; the one from the right
        // then stops at left at the latest.
        int left = 0;
        while (left < SCREEN_WIDTH && !changed[row[left]]) ++left;
        if (left == SCREEN_WIDTH) continue;
        int right = SCREEN_WIDTH;
        while (!changed[row[right - 1]]) --right;
        r.y0 = std::min(r.y0, y);
        r.y1 = y + 1;
        r.x0 = std::min(r.x0, left);
        r.x1 = std::max(r.x1, right);
    }
    return r.empty() ? ScreenRect{} : r;
}

} // namespace pc
