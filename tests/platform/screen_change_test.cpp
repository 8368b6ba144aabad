#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/screen_change.h"

namespace {

TEST(ScreenChange, TheRectangleHoldsEveryChangedPixelAndNoMore) {
    struct Case {
        std::vector<std::pair<int, int>> pixels;
        pc::ScreenRect expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{{0, 0}}, {0, 0, 1, 1}},
        {{{319, 199}}, {319, 199, 320, 200}},
        {{{10, 20}, {30, 5}}, {10, 5, 31, 21}},
        // A pointer's worth: a 10 x 16 block.
        {{{100, 50}, {109, 65}, {104, 57}}, {100, 50, 110, 66}},
        {{{0, 100}, {319, 100}}, {0, 100, 320, 101}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> a(pc::SCREEN_BYTES, 7), b = a;
        for (auto [x, y] : c.pixels) b[static_cast<size_t>(y * 320 + x)] = 8;
        EXPECT_EQ(pc::screen_difference(a.data(), b.data()), c.expected);
        EXPECT_EQ(pc::screen_difference(b.data(), a.data()), c.expected);
    }
}

TEST(ScreenChange, UnionsGrowAndEmptyRectanglesVanish) {
    const pc::ScreenRect a{10, 10, 20, 20}, b{15, 5, 40, 12};
    EXPECT_EQ(pc::rect_union(a, b), (pc::ScreenRect{10, 5, 40, 20}));
    EXPECT_EQ(pc::rect_union(a, {}), a);
    EXPECT_EQ(pc::rect_union({}, b), b);
    EXPECT_TRUE(pc::rect_union({}, {}).empty());
    EXPECT_EQ(pc::rect_union(a, pc::whole_screen()), pc::whole_screen());
}

} // namespace

// A new DAC repaints the pixels whose entries it changed in their low 6 bits, no others.
TEST(ScreenChange, APaletteChangeCoversThePixelsOfItsEntries) {
    std::vector<uint8_t> screen(pc::SCREEN_BYTES, 1);
    screen[50 * 320 + 20] = 150;
    screen[120 * 320 + 300] = 160;
    screen[10 * 320 + 5] = 9; // an entry that does not change
    std::array<uint8_t, 768> before{}, after{};
    for (size_t i = 0; i < before.size(); ++i) before[i] = after[i] = static_cast<uint8_t>(i % 64);
    EXPECT_TRUE(pc::palette_difference(screen.data(), before.data(), after.data()).empty());
    after[150 * 3 + 1] ^= 0x40; // above the DAC's 6 bits: the same colour
    EXPECT_TRUE(pc::palette_difference(screen.data(), before.data(), after.data()).empty());
    after[150 * 3 + 2] ^= 1;
    EXPECT_EQ(pc::palette_difference(screen.data(), before.data(), after.data()),
              (pc::ScreenRect{20, 50, 21, 51}));
    after[160 * 3] ^= 2;
    after[200 * 3] ^= 2; // on no pixel
    EXPECT_EQ(pc::palette_difference(screen.data(), before.data(), after.data()),
              (pc::ScreenRect{20, 50, 301, 121}));
}
