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

// The kept places answer as the look at every pixel does, frame after frame of a cycling
// palette, and again after pixels moved (the caller says so with forget()).
TEST(ScreenChange, KeptColourPlacesAnswerAsALookAtEveryPixel) {
    std::vector<uint8_t> screen(pc::SCREEN_BYTES, 0);
    // Bands of the cycled entries 32 to 47, a few lone pixels, an entry in one corner only.
    for (int y = 40; y < 60; ++y)
        for (int x = 16; x < 304; ++x)
            screen[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>(32 + (x / 8) % 16);
    screen[5 * 320 + 7] = 40;
    screen[190 * 320 + 250] = 33;
    screen[199 * 320 + 319] = 200;
    std::array<uint8_t, 768> dac{};
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i * 7 % 64);
    pc::ColourPlaces places;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        std::array<uint8_t, 768> next = dac;
        // Rotate 32..47 by one entry, as the cycling screens do.
        for (size_t e = 32; e < 48; ++e)
            for (size_t k = 0; k < 3; ++k) next[e * 3 + k] = dac[(e == 47 ? 32 : e + 1) * 3 + k];
        if (frame == 10) next[200 * 3] ^= 1; // the corner's entry alone
        if (frame == 20 || frame == 30) {
            // Pixels move: a cycled colour appears where none was, another goes.
            screen[static_cast<size_t>((100 + frame) * 320 + 3 * frame)] = 45;
            screen[5 * 320 + 7] = 0;
            places.forget();
        }
        EXPECT_EQ(places.palette_difference(screen.data(), dac.data(), next.data()),
                  pc::palette_difference(screen.data(), dac.data(), next.data()));
        dac = next;
    }
    // No entry changed: nothing to repaint.
    EXPECT_TRUE(places.palette_difference(screen.data(), dac.data(), dac.data()).empty());
}
