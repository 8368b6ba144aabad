/*
 * Copies rectangles between 64000-byte pages, draws lines and runs two wipes that close in on the
 * screen from its edges. Both rectangle copies share one template, which looks its pages up by
 * code and leaves them selected in graphics as source and draw page. The line takes a raw page
 * pointer and the wipes write to screen memory directly, so neither touches that selection.
 * Positions are linear offsets, row times 320 plus column.
 */
#include "graphics/blit.h"

#include <cstring>

#include "graphics/pages.h"
#include "platform/machine/machine.h"

namespace {

// Walks the rectangle exactly as the row-by-row copy does; positions outside the 64000 bytes
// of a page are skipped, so no caller's rectangle can reach past a buffer.
template <bool Transparent>
void copy_rect(int16_t source, int16_t sx, int16_t sy, int16_t width, int16_t height,
               int16_t destination, int16_t dx, int16_t dy) {
    select_source_page(source);
    select_draw_page(destination);
    const uint8_t* src = graphics.source_page;
    uint8_t* dst = graphics.draw_page;
    // The pages are already selected here, so even an empty rectangle changes the selection.
    if (width <= 0 || height <= 0) return;
    int32_t s = sy * PAGE_WIDTH + sx;
    int32_t d = dy * PAGE_WIDTH + dx;
    // True only when both rectangles lie wholly within their page, columns included. Otherwise the
    // pixel loop runs, where a row past the right edge carries on in the next one: width 20 at
    // column 310 puts its last 10 pixels in columns 0 to 9 one row down.
    const bool inside = s >= 0 && d >= 0 && sx >= 0 && dx >= 0 && sx + width <= PAGE_WIDTH &&
                        dx + width <= PAGE_WIDTH && (sy + height) * PAGE_WIDTH <= PAGE_BYTES &&
                        (dy + height) * PAGE_WIDTH <= PAGE_BYTES;
    for (int row = 0; row < height; ++row) {
        if (inside && !Transparent) {
            // memmove, because the two rectangles may overlap within a row of the same page.
            std::memmove(dst + d, src + s, static_cast<size_t>(width));
            s += PAGE_WIDTH;
            d += PAGE_WIDTH;
            continue;
        }
        for (int i = 0; i < width; ++i, ++s, ++d) {
            if (s < 0 || s >= PAGE_BYTES || d < 0 || d >= PAGE_BYTES) continue;
            const uint8_t v = src[s];
            if (Transparent && v == 0) continue;
            dst[d] = v;
        }
        // The pixel loop has already moved both offsets by width; this adds the rest of the row.
        s += PAGE_WIDTH - width;
        d += PAGE_WIDTH - width;
    }
}

// One step s of a wipe: the two columns s and 319 - s, then the two rows s and 199 - s.
template <typename Set>
void wipe(uint8_t delay_ms, Set set) {
    for (int s = 0; s < 100; ++s) {
        for (int y = 0; y < PAGE_HEIGHT; ++y) {
            set(y * PAGE_WIDTH + s);
            set(y * PAGE_WIDTH + (PAGE_WIDTH - 1 - s));
        }
        // Columns left of s and right of 319 - s were set by earlier steps. The last step, s = 99,
        // fills rows 99 and 100, so the whole screen is covered.
        for (int x = s; x <= PAGE_WIDTH - 1 - s; ++x) {
            set(s * PAGE_WIDTH + x);
            set((PAGE_HEIGHT - 1 - s) * PAGE_WIDTH + x);
        }
        pc::delay_ms(delay_ms);
    }
}

uint8_t* screen() { return graphics.screen_memory ? graphics.screen_memory : pc::vga_memory(); }

} // namespace

void blit_rect(int16_t source, int16_t source_x, int16_t source_y, int16_t width, int16_t height,
               int16_t destination, int16_t destination_x, int16_t destination_y) {
    copy_rect<false>(source, source_x, source_y, width, height, destination, destination_x,
                     destination_y);
}

void blit_rect_transparent(int16_t source, int16_t source_x, int16_t source_y, int16_t width,
                           int16_t height, int16_t destination, int16_t destination_x,
                           int16_t destination_y) {
    copy_rect<true>(source, source_x, source_y, width, height, destination, destination_x,
                    destination_y);
}

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t* target) {
    int32_t p = y1 * PAGE_WIDTH + x1;
    int32_t dy = y2 - y1;
    int32_t dx = x2 - x1;
    const int32_t step_y = dy >= 0 ? PAGE_WIDTH : -PAGE_WIDTH;
    const int32_t step_x = dx >= 0 ? 1 : -1;
    if (dy < 0) dy = -dy;
    if (dx < 0) dx = -dx;
    // Kept on purpose: the error term starts at 0 (docs/quirks.md).
    int32_t e = 0;
    auto plot = [&] {
        if (p >= 0 && p < PAGE_BYTES) target[p] = colour;
    };
    // The longer axis moves at each step, the shorter one when e reaches the longer length. From
    // (0,0) to (4,2) this plots (0,0), (1,0), (2,1), (3,1), (4,2); equal end points plot one
    // pixel.
    if (dx >= dy) {
        for (int32_t i = 0; i <= dx; ++i) {
            plot();
            p += step_x;
            e += dy;
            if (e >= dx) {
                e -= dx;
                p += step_y;
            }
        }
    } else {
        for (int32_t i = 0; i <= dy; ++i) {
            plot();
            p += step_y;
            e += dx;
            if (e >= dy) {
                e -= dy;
                p += step_x;
            }
        }
    }
}

void wipe_to_colour(uint8_t colour, uint8_t delay_ms) {
    uint8_t* s = screen();
    wipe(delay_ms, [&](int i) { s[i] = colour; });
}

void wipe_from_page5(uint8_t delay_ms) {
    uint8_t* s = screen();
    const uint8_t* p5 = page_memory(5);
    wipe(delay_ms, [&](int i) { s[i] = p5[i]; });
}
