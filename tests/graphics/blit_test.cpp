/*
 * Exercises rectangle copies, lines and screen wipes by reading back single pixels or whole pages.
 * Source and target are filled with different values first, so that a pixel left alone can be told
 * from a copied one. Lines go through a helper that turns the drawn page into a set of
 * coordinates, which compares the shape and ignores the drawing order. The wipes are also timed on
 * the virtual clock.
 */
#include <set>
#include <utility>
#include <vector>

#include "graphics/blit.h"
#include "tests/support/graphics_fixture.h"

namespace {

using Blits = FreshMachine;
using Pixels = std::vector<std::pair<int, int>>;

// The pixels a line sets, in the order of a scan of the page.
std::set<std::pair<int, int>> line_pixels(int x1, int y1, int x2, int y2) {
    static Page target;
    // The page is static and still holds the previous line, so it is emptied first.
    target.fill(0);
    draw_line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
              static_cast<int16_t>(y2), 9, target.data());
    std::set<std::pair<int, int>> set;
    for (int i = 0; i < PAGE_BYTES; ++i)
        if (target[i] == 9) set.insert({i % 320, i / 320});
    return set;
}

std::set<std::pair<int, int>> as_set(const Pixels& p) { return {p.begin(), p.end()}; }

TEST_F(Blits, RectangleCopiesAndTheTransparentVariant) {
    // The block holds 1 to 81 in row order: its last pixel, x = 8 and y = 8, is 1 + 8 + 72 = 81.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            page(1)[(191 + y) * 320 + x] = static_cast<uint8_t>(1 + x + y * 9);
    clear_page(3, 5);
    blit_rect(1, 0, 191, 9, 9, 5, 310, 190);
    EXPECT_EQ(at(5, 310, 190), 1);
    EXPECT_EQ(at(5, 318, 198), 81);
    EXPECT_EQ(at(5, 309, 190), 3);
    EXPECT_EQ(at(5, 319, 198), 3);
    EXPECT_EQ(at(5, 310, 199), 3);

    clear_page(0, 2);
    clear_page(4, 4);
    blit_rect_transparent(2, 0, 0, 50, 50, 4, 10, 10); // all zero: nothing changes
    for (int i = 0; i < PAGE_BYTES; ++i) ASSERT_EQ(page(4)[i], 4);
    clear_page(255, 2);
    blit_rect_transparent(2, 0, 0, 50, 50, 4, 10, 10);
    EXPECT_EQ(at(4, 10, 10), 255);
    EXPECT_EQ(at(4, 59, 59), 255);
    EXPECT_EQ(at(4, 60, 60), 4);

    // One column of the whole height.
    for (int y = 0; y < 200; ++y) page(3)[y * 320 + 7] = static_cast<uint8_t>(y);
    clear_page(0, 1);
    blit_rect(3, 7, 0, 1, 200, 1, 100, 0);
    for (int y = 0; y < 200; ++y) ASSERT_EQ(at(1, 100, y), static_cast<uint8_t>(y));
    EXPECT_EQ(at(1, 101, 5), 0);
}

TEST_F(Blits, RectanglesPastThePageStayInsideIt) {
    clear_page(1, 2);
    clear_page(2, 3);
    blit_rect(2, 300, 190, 40, 40, 3, 300, 190); // runs off the bottom of both pages
    blit_rect(2, -5, -5, 20, 20, 3, 0, 0);
    blit_rect_transparent(2, 0, 0, 320, 200, 3, 160, 100);
    // Page 3 held 2, so a 1 in the last pixel shows that the part inside the page was still
    // copied.
    EXPECT_EQ(at(3, 319, 199), 1);
}

// The short axis moves by the truncated fraction of the way from the first point, so direction
// matters: 0,0 to 4,1 reaches row 1 only at x = 4, while the reverse reaches row 0 only at x = 0.
TEST_F(Blits, LinesSetThePixelsOfTheirStepRule) {
    const struct {
        int x1, y1, x2, y2;
        Pixels pixels;
    } cases[] = {
        {5, 7, 5, 7, {{5, 7}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_pixels(c.x1, c.y1, c.x2, c.y2), as_set(c.pixels))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    // Both end points are drawn, hence 320 pixels across and 200 down.
    EXPECT_EQ(line_pixels(0, 0, 319, 0).size(), 320u);
    const auto column = line_pixels(10, 199, 10, 0);
    EXPECT_EQ(column.size(), 200u);
    for (const auto& [x, y] : column) EXPECT_EQ(x, 10);
}

TEST_F(Blits, WipesCoverTheWholeScreenInTheirTime) {
    clear_page(7, 0);
    const uint64_t start = pc::clock_ns();
    wipe_to_colour(0, 3);
    for (int i = 0; i < PAGE_BYTES; ++i) ASSERT_EQ(pc::vga_memory()[i], 0);
    const uint64_t ms = (pc::clock_ns() - start) / pc::NS_PER_MS;
    EXPECT_GE(ms, 300u);
    EXPECT_LT(ms, 320u);

    for (int i = 0; i < PAGE_BYTES; ++i) page(5)[i] = static_cast<uint8_t>(i * 13);
    wipe_from_page5(0);
    for (int i = 0; i < PAGE_BYTES; ++i)
        ASSERT_EQ(pc::vga_memory()[i], static_cast<uint8_t>(i * 13));
}

} // namespace
