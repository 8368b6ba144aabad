/*
 * Checks that mouse.click_latch turns a press of whatever length into one action, and that the
 * pointer is kept on the screen and drawn with its gaps.
 */
#include <gtest/gtest.h>

#include "game/frame.h"
#include "graphics/mouse.h"
#include "tests/game/game_fixture.h"

namespace {

using Frame = GameFixture;

TEST_F(Frame, AcceptClickTakesOnePressOnce) {
    struct Case {
        uint8_t latch;
        uint16_t word;
        bool acts;
        uint8_t latch_after;
    };
    const Case cases[] = {
        {0, 0, false, 0}, {1, 0, false, 0}, // released: the latch opens
        {0, 1, true, 1},  {0, 2, true, 1},  {0, 3, true, 1}, {0, 4, true, 1},
        {1, 1, false, 1}, {1, 2, false, 1}, {1, 3, false, 1},
    };
    for (const Case& c : cases) {
        mouse.click_latch = c.latch;
        EXPECT_EQ(accept_click(c.word), c.acts) << int{c.latch} << "/" << c.word;
        EXPECT_EQ(mouse.click_latch, c.latch_after);
    }
}

TEST_F(Frame, HeldButtonActsOnlyAfterARelease) {
    mouse.click_latch = 0;
    int actions = 0;
    // The first pass acts and sets the latch; the other 49 find it set, so the sum is 1.
    for (int pass = 0; pass < 50; ++pass) actions += accept_click(1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(accept_click(2)); // switching buttons without a release is the same press
    EXPECT_FALSE(accept_click(0));
    EXPECT_TRUE(accept_click(2));
}

TEST_F(Frame, PointerIsClampedAndDrawnWithoutColourZero) {
    // A 9 x 9 sprite at the left edge of page 1, row 191: even i give colour 0, odd i give 7, a
    // chequered pattern.
    for (int i = 0; i < 81; ++i) page(1)[(191 + i / 9) * 320 + i % 9] = i % 2 ? 7 : 0;
    std::fill_n(page(5), 64000, uint8_t{50});
    mouse.mouse_x = 319;
    mouse.mouse_y = 199;
    draw_pointer();
    // From 310 the nine columns end at 318, and from 190 the nine rows end at 198.
    EXPECT_EQ(mouse.mouse_x, 310);
    EXPECT_EQ(mouse.mouse_y, 190);
    EXPECT_EQ(at(5, 310, 190), 50); // colour 0 of the sprite is not copied
    EXPECT_EQ(at(5, 311, 190), 7);
    EXPECT_EQ(at(5, 309, 190), 50);
}

} // namespace
