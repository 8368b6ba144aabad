#include "game/frame.h"
#include "graphics_fixture.h"

namespace {

using Input = FreshMachine;

TEST_F(Input, PollHalvesTheDriverColumnAndLeavesTheButtons) {
    mouse_init();
    const struct {
        int driver_x, x;
    } cases[] = {{639, 319}, {1, 0}, {2, 1}, {0, 0}, {320, 160}};
    mouse.mouse_button_state = 77;
    for (const auto& c : cases) {
        pc::mouse_set_position(c.driver_x, 150);
        pc::mouse_set_buttons(2);
        mouse_poll();
        EXPECT_EQ(mouse.mouse_x, c.x);
        EXPECT_EQ(mouse.mouse_y, 150);
        EXPECT_EQ(mouse.mouse_button_state, 77);
    }
    pc::mouse_set_position(10, 10);
    EXPECT_EQ(mouse_buttons(), 2);
    EXPECT_EQ(mouse.mouse_x, 160); // mouse_buttons moves nothing
}

TEST_F(Input, HideAfterResetMakesNoDriverCall) {
    mouse_init();
    const uint64_t before = pc::clock_ns();
    mouse_hide();
    EXPECT_EQ(pc::clock_ns(), before);
    EXPECT_EQ(mouse.cursor_shown, 0);
}

TEST_F(Input, AHeldPressActsOnceUntilReleased) {
    int actions = 0;
    for (int pass = 0; pass < 50; ++pass) actions += accept_click(1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(accept_click(0));
    EXPECT_EQ(mouse.click_latch, 0);
    EXPECT_TRUE(accept_click(3)); // both buttons count as a press
    EXPECT_FALSE(accept_click(2));

    // A screen entered by a click starts latched: the held button is ignored.
    mouse.click_latch = 1;
    EXPECT_FALSE(accept_click(2));
    EXPECT_FALSE(accept_click(0));
    EXPECT_TRUE(accept_click(2));
}

TEST_F(Input, PointerIsClampedToTheCornerAndDrawnTransparent) {
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) page(1)[(191 + y) * 320 + x] = x == y ? 250 : 0;
    clear_page(6, 5);
    mouse.mouse_x = 319;
    mouse.mouse_y = 199;
    draw_pointer();
    EXPECT_EQ(mouse.mouse_x, 310);
    EXPECT_EQ(mouse.mouse_y, 190);
    EXPECT_EQ(at(5, 310, 190), 250);
    EXPECT_EQ(at(5, 318, 198), 250);
    EXPECT_EQ(at(5, 311, 190), 6);
}

TEST_F(Input, ToggleMarkIsASevenByThreeBar) {
    clear_page(0, 5);
    draw_toggle_mark(98, 122);
    int set = 0;
    for (int i = 0; i < PAGE_BYTES; ++i) set += page(5)[i] == 234;
    EXPECT_EQ(set, 21);
    EXPECT_EQ(at(5, 98, 122), 234);
    EXPECT_EQ(at(5, 104, 124), 234);
    EXPECT_EQ(at(5, 105, 124), 0);
}

} // namespace
