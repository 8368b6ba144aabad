// The game's screens played through the window's input path: the events go onto SDL's own
// queue at their times of the virtual clock and are handed on as the window's pump hands them
// on, the game reads them through the machine's mouse driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/click_fields.h"
#include "core/state.h"
#include "game/menu.h"
#include "game/screens.h"
#include "platform/machine/backend.h"
#include "platform/sdl_testing/test_input.h"
#include "tests/support/headless_fixture.h"

namespace intro_test {
namespace {

using pc::TestButton;

class WindowInput : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        const char* error = "";
        ASSERT_TRUE(pc::sdl_test_input_open(&error)) << error;
    }
    void TearDown() override {
        pc::sdl_test_input_close();
        HeadlessTest::TearDown();
    }

    // A screen that waits for input that never comes must not hang the test.
    void give_up_at(uint64_t t) {
        events.at(t, [] {
            ADD_FAILURE() << "the screen was still waiting";
            std::_Exit(1);
        });
    }

    // A press at window pixel (x, y) and its release hold_ms later. A touch brings the pointer
    // and the press in the same moment, as SDL's touch-as-mouse does.
    void click(uint64_t t, int x, int y, uint64_t hold_ms, TestButton button = TestButton::Left,
               bool touch = false) {
        events.at(t, [=] {
            if (touch) pc::sdl_test_queue_motion(x, y, true);
            pc::sdl_test_queue_button(button, true, x, y, touch);
            pc::sdl_test_pump();
        });
        events.at(t + hold_ms * MS, [=] {
            pc::sdl_test_queue_button(button, false, x, y, touch);
            pc::sdl_test_pump();
        });
    }
};

// One click, one picture: the gallery reads the buttons once and then fades and dissolves without
// reading them, so the release of a click comes while nobody looks.
TEST_F(WindowInput, EachClickInTheGalleryShowsTheNextPicture) {
    for (const uint64_t hold_ms : {20u, 120u, 300u}) {
        SCOPED_TRACE(hold_ms);
        game = GameState{};
        for (int n = 1; n <= 3; ++n) game.solved_flags[static_cast<size_t>(n)] = 1;
        const uint64_t start = pc::clock_ns();
        std::vector<int> waiting; // the picture the gallery waits on before each click
        for (int i = 0; i < 3; ++i) {
            const uint64_t t = start + (2 + 2 * static_cast<uint64_t>(i)) * pc::NS_PER_S;
            events.at(t - 100 * MS, [&] { waiting.push_back(game.archive_record + 1); });
            click(t, 160, 100, hold_ms, i < 2 ? TestButton::Left : TestButton::Right);
        }
        give_up_at(start + 20 * pc::NS_PER_S);
        show_solved_gallery();
        EXPECT_GE(pc::clock_ns(), start + 6 * pc::NS_PER_S); // the right click on 3 ended it
        EXPECT_EQ(waiting, (std::vector<int>{1, 2, 3}));
        pc::headless_run_until(pc::clock_ns() + 500 * MS); // the last release
        events.clear();
    }
}

// Taps at every moment of a frame, from a switch onto empty space and back: each acts where it
// happened, never where the pointer was before. The frame reads the pointer, waits for the
// refresh while it shows the frame, then reads the buttons: a tap lands in that wait.
TEST_F(WindowInput, ATapInTheMenuActsWhereItHappened) {
    using menu_fields::COUNTERS;
    const int switch_x = (COUNTERS.x0 + COUNTERS.x1) / 2,
              switch_y = (COUNTERS.y0 + COUNTERS.y1) / 2;
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        game = GameState{};
        game.show_counters = 0;
        const uint64_t start = pc::clock_ns() + pc::NS_PER_S;
        const uint64_t frame0 = start / pc::REFRESH_PERIOD_NS * pc::REFRESH_PERIOD_NS;
        std::string marks, expected;
        uint64_t t = frame0;
        for (int i = 0; i < 24; ++i) {
            // 12 phases across the frame, each on the switch and on empty space.
            const uint64_t phase = static_cast<uint64_t>(i / 2) * pc::REFRESH_PERIOD_NS / 12;
            const bool on_switch = i % 2 == 0;
            const uint64_t at = t + phase;
            if (touch) {
                click(at, on_switch ? switch_x : 200, on_switch ? switch_y : 60, 60,
                      TestButton::Left, true);
            } else {
                // The browser's page: the pointer and the buttons set in one go.
                const int x = on_switch ? switch_x : 200, y = on_switch ? switch_y : 60;
                events.at(at, [=] {
                    pc::mouse_set_position(2 * x, y);
                    pc::mouse_set_buttons(1);
                });
                events.at(at + 60 * MS, [] { pc::mouse_set_buttons(0); });
            }
            events.at(at + 300 * MS, [&] { marks += game.show_counters == 1 ? '1' : '0'; });
            expected += (i / 2) % 2 == 0 ? '1' : '0';
            t += 40 * pc::REFRESH_PERIOD_NS;
        }
        const int quit_x = (menu_fields::QUIT.x0 + menu_fields::QUIT.x1) / 2;
        click(t, quit_x, menu_fields::QUIT.y0 + 2, 60, TestButton::Left, touch);
        give_up_at(t + 5 * pc::NS_PER_S);
        run_menu();
        EXPECT_EQ(marks, expected);
        pc::headless_run_until(pc::clock_ns() + 500 * MS); // the last release
        events.clear();
    }
}

} // namespace
} // namespace intro_test
