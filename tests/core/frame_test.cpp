/*
 * Checks the click latch, the pointer and the toggle mark by setting the mouse and page state
 * directly and reading back what each call left. A nonzero button word acts only while the latch
 * is 0 and then sets it; a zero word opens it again.
 */
#include <gtest/gtest.h>

#include "core/frame.h"
#include "graphics/mouse.h"
#include "tests/support/game_fixture.h"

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
        {0, 1, true, 1},  {0, 2, true, 1},  {0, 3, true, 1},  {0, 4, true, 1},
        {1, 1, false, 1}, {1, 2, false, 1}, {1, 3, false, 1},
    };
    for (const Case& c : cases) {
        // Set for each case, since accept_click changes the latch.
        mouse.click_latch = c.latch;
        EXPECT_EQ(accept_click(c.word), c.acts) << int{c.latch} << "/" << c.word;
        EXPECT_EQ(mouse.click_latch, c.latch_after);
    }
}

TEST_F(Frame, HeldButtonActsOnlyAfterARelease) {
    mouse.click_latch = 0;
    int actions = 0;
    // Each accepted click adds 1, so 50 passes with the button held must total 1.
    for (int pass = 0; pass < 50; ++pass) actions += accept_click(1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(accept_click(2)); // switching buttons without a release is the same press
    EXPECT_FALSE(accept_click(0));
    EXPECT_EQ(mouse.click_latch, 0);
    EXPECT_TRUE(accept_click(2));

    // A screen entered by a click starts latched: the held button is ignored.
    mouse.click_latch = 1;
    EXPECT_FALSE(accept_click(2));
    EXPECT_FALSE(accept_click(0));
    EXPECT_TRUE(accept_click(2));
}

TEST_F(Frame, PointerIsClampedToTheCornerAndDrawnWithoutColourZero) {
    // The sprite's 9 x 9 block on page 1 gets a diagonal of 250 on colour 0, so copied and skipped
    // pixels can be told apart.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) page(1)[(191 + y) * 320 + x] = x == y ? 250 : 0;
    std::fill_n(page(5), 64000, uint8_t{6});
    mouse.mouse_x = 319;
    mouse.mouse_y = 199;
    draw_pointer();
    // From 310 and 190 the nine columns and rows end at 318 and 198, still on the page.
    EXPECT_EQ(mouse.mouse_x, 310);
    EXPECT_EQ(mouse.mouse_y, 190);
    EXPECT_EQ(at(5, 310, 190), 250);
    EXPECT_EQ(at(5, 318, 198), 250);
    EXPECT_EQ(at(5, 311, 190), 6); // colour 0 of the sprite is not copied
    EXPECT_EQ(at(5, 309, 190), 6);
}

TEST_F(Frame, ToggleMarkIsASevenByThreeBar) {
    std::fill_n(page(5), 64000, uint8_t{0});
    draw_toggle_mark(98, 122);
    int set = 0;
    for (int i = 0; i < PAGE_BYTES; ++i) set += page(5)[i] == 234;
    // Columns 98 to 104 times rows 122 to 124 give 7 x 3 = 21 pixels.
    EXPECT_EQ(set, 21);
    EXPECT_EQ(at(5, 98, 122), 234);
    EXPECT_EQ(at(5, 104, 124), 234);
    EXPECT_EQ(at(5, 105, 124), 0);
}

} // namespace
