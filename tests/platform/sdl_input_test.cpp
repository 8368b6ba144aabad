// The window's input path of the comforts with SDL's own event queue: a virtual game
// controller plugged in, its buttons, d-pad and stick, unplugged again; the keys, the button
// keys' chords and the window's focus events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/comforts/comforts.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/sdl_testing/test_input.h"
#include "platform/settings/settings.h"
#include "tests/support/mouse_driver.h"

namespace {

using pc::TestKey;
using pc::TestPadButton;
using pc::TestWindow;

using testsupport::poll_mouse_driver;

void let_time_pass() { pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS); }

class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* error = "";
        ASSERT_TRUE(pc::sdl_test_input_open(&error)) << error;
        pc::headless_start(0);
        poll_mouse_driver(); // the game has the pointer's position, as every frame reads it
    }
    void TearDown() override { pc::sdl_test_input_close(); }
};

TEST_F(SdlInput, AGamepadPluggedInMovesAndPressesAndLetsGoWhenUnplugged) {
    const int pad = pc::sdl_test_pad_attach();
    ASSERT_GE(pad, 0);
    pc::sdl_test_pump(); // the pad arrives and is opened
    ASSERT_TRUE(pc::sdl_test_pad_opened(pad)) << "the comforts did not open the pad";

    pc::sdl_test_pad_button(pad, TestPadButton::A, true);
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    pc::sdl_test_pad_button(pad, TestPadButton::A, false);
    pc::sdl_test_pad_button(pad, TestPadButton::Start, true);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll_mouse_driver().bx, 2); // Start is the right button
    pc::sdl_test_pad_button(pad, TestPadButton::Start, false);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, true);
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 156); // a d-pad press is an arrow key's step
    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, false);
    pc::sdl_test_pump();

    pc::sdl_test_pad_left_stick(pad, 0, 32767);
    pc::sdl_test_pump();
    pc::headless_run_until(pc::clock_ns() + 300 * pc::NS_PER_MS);
    EXPECT_GT(poll_mouse_driver().dx, 130); // the stick glides the pointer down from 100

    // Unplugged with A held and the stick deflected: the pointer stops and the button is let go.
    pc::sdl_test_pad_button(pad, TestPadButton::A, true);
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    ASSERT_TRUE(pc::sdl_test_pad_detach(pad));
    pc::sdl_test_pump();
    let_time_pass();
    const uint16_t y = poll_mouse_driver().dx;
    let_time_pass();
    EXPECT_EQ(poll_mouse_driver().dx, y);
    EXPECT_EQ(poll_mouse_driver().bx, 0);
}

TEST_F(SdlInput, TheComfortsTakeTheArrowsAndTheButtonKeysAndLeaveTheGameItsKeys) {
    EXPECT_TRUE(pc::sdl_test_key(TestKey::Right, true));
    EXPECT_TRUE(pc::sdl_test_key(TestKey::Right, false));
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 164);
    for (TestKey k : {TestKey::LeftCtrl, TestKey::RightCtrl, TestKey::LeftAlt}) {
        EXPECT_TRUE(pc::sdl_test_key(k, true));
        EXPECT_TRUE(pc::sdl_test_key(k, false));
    }
    // Alt+Enter: Enter goes on to the backend (full screen).
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftAlt, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Enter, true));
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftAlt, false));
    // Space, Shift and the letters are the game's keys as before.
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Space, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::LeftShift, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::LetterA, true));
    EXPECT_FALSE(pc::key_waiting());
}

// The presses of each button the game sees while the events of one case arrive on SDL's queue
// (a poll every 2 ms, 40 ms after each event and 100 ms at the end).
struct Presses {
    int left = 0, right = 0;
    bool operator==(const Presses&) const = default;
};

Presses presses_of(const std::vector<std::string>& steps) {
    Presses seen;
    uint16_t before = 0;
    auto watch = [&](int ms) {
        for (int t = 0; t < ms; t += 2) {
            const uint16_t word = poll_mouse_driver().bx;
            if ((word & 1) && !(before & 1)) ++seen.left;
            if ((word & 2) && !(before & 2)) ++seen.right;
            before = word;
            pc::headless_run_until(pc::clock_ns() + 2 * pc::NS_PER_MS);
        }
    };
    // A step of several events ("alt-,blur") puts them on the queue together, as SDL does when
    // the focus goes (it lets go of the keys held, then says the focus went) or comes back
    // (it says so, then presses the keys still held).
    auto queue = [](const std::string& step) {
        const bool down = step.back() == '+';
        const std::string name = step.substr(0, step.size() - 1);
        if (step == "blur") pc::sdl_test_queue_window(TestWindow::FocusLost);
        else if (step == "focus") pc::sdl_test_queue_window(TestWindow::FocusGained);
        else if (name == "mouse") pc::sdl_test_queue_button(pc::TestButton::Left, down, 50, 50);
        else if (name == "rmouse") pc::sdl_test_queue_button(pc::TestButton::Right, down, 50, 50);
        else {
            const std::map<std::string, TestKey> keys = {
                {"ctrl", TestKey::LeftCtrl}, {"rctrl", TestKey::RightCtrl},
                {"alt", TestKey::LeftAlt},   {"shift", TestKey::LeftShift},
                {"c", TestKey::LetterC},     {"right", TestKey::Right},
                {"enter", TestKey::Enter}};
            pc::sdl_test_queue_key(keys.at(name), down);
        }
    };
    for (const std::string& step : steps) {
        for (size_t from = 0, comma = 0; comma != std::string::npos; from = comma + 1) {
            comma = step.find(',', from);
            queue(step.substr(from, comma == std::string::npos ? comma : comma - from));
        }
        pc::sdl_test_pump();
        watch(40);
    }
    watch(100);
    return seen;
}

// Ctrl is the left button and Alt the right only when pressed and let go alone: a chord with
// any other key, a mouse button or a change of focus between never clicks.
TEST_F(SdlInput, AButtonKeyClicksOnlyWhenPressedAndReleasedAlone) {
    const struct {
        std::vector<std::string> steps;
        Presses expected;
    } cases[] = {
        {{"ctrl+", "ctrl-"}, {1, 0}},
        {{"rctrl+", "rctrl-"}, {1, 0}},
        {{"alt+", "alt-"}, {0, 1}},
        {{"alt+", "alt-", "ctrl+", "ctrl-"}, {1, 1}},
        {{"ctrl+", "c+", "c-", "ctrl-"}, {0, 0}}, // Ctrl+C
        {{"ctrl+", "c+", "ctrl-", "c-"}, {0, 0}},
        {{"alt+", "shift+", "shift-", "alt-"}, {0, 0}}, // a layout switch
        {{"shift+", "alt+", "alt-", "shift-"}, {0, 0}},
        {{"shift+", "alt+", "shift-", "alt-"}, {0, 0}},
        {{"alt+", "enter+", "enter-", "alt-"}, {0, 0}}, // full screen
        {{"ctrl+", "alt+", "alt-", "ctrl-"}, {0, 0}},
        {{"ctrl+", "right+", "right-", "ctrl-"}, {0, 0}},
        {{"alt+", "blur", "alt-"}, {0, 0}}, // let go in another window
        {{"alt+", "blur", "focus", "alt-"}, {0, 0}},
        {{"alt+", "blur"}, {0, 0}},
        {{"alt+", "alt-,blur"}, {0, 0}}, // SDL's own release as the focus goes
        {{"ctrl+", "ctrl-,blur", "focus"}, {0, 0}},
        {{"alt+", "alt-,blur", "focus,alt+", "alt-"}, {0, 0}},    // Alt+Tab away and back
        {{"alt+", "alt-,blur", "focus", "alt+", "alt-"}, {0, 1}}, // back, then Alt alone
        {{"alt+", "mouse+", "mouse-", "alt-"}, {1, 0}},           // the mouse's own click only
        {{"mouse+", "alt+", "alt-", "mouse-"}, {1, 0}},
        {{"ctrl+", "rmouse+", "rmouse-", "ctrl-"}, {0, 1}},
        {{"blur", "focus", "alt+", "alt-"}, {0, 1}}, // focus back: Alt alone again
        {{"c+", "c-", "ctrl+", "ctrl-"}, {1, 0}},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const std::string& s : c.steps) name += s + " ";
        SCOPED_TRACE(name);
        const Presses seen = presses_of(c.steps);
        EXPECT_EQ(seen.left, c.expected.left);
        EXPECT_EQ(seen.right, c.expected.right);
        // A fresh keyboard for the next case.
        pc::sdl_test_input_close();
        const char* error = "";
        ASSERT_TRUE(pc::sdl_test_input_open(&error)) << error;
        pc::headless_start(0);
        poll_mouse_driver();
    }
}

TEST_F(SdlInput, FocusAndMinimisePauseTheMachine) {
    auto window = [](TestWindow what) {
        pc::sdl_test_window(what);
        return pc::machine_paused();
    };
    EXPECT_TRUE(window(TestWindow::FocusLost));
    EXPECT_FALSE(window(TestWindow::FocusGained));
    EXPECT_TRUE(window(TestWindow::Minimised));
    EXPECT_TRUE(window(TestWindow::FocusGained)); // still minimised
    EXPECT_FALSE(window(TestWindow::Restored));
}

// A click on the paused window brings the game back even when the window system's word of
// the focus never came; that click only wakes it. With the pause off a click is a click.
TEST_F(SdlInput, AClickOnThePausedWindowEndsThePause) {
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause on" : "pause off");
        pc::settings.pause_when_unfocused = pause;
        pc::sdl_test_window(TestWindow::FocusLost);
        EXPECT_EQ(pc::machine_paused(), pause);
        EXPECT_EQ(presses_of({"mouse+", "mouse-"}), (Presses{pause ? 0 : 1, 0}));
        EXPECT_FALSE(pc::machine_paused());
        EXPECT_EQ(presses_of({"mouse+", "mouse-"}), (Presses{1, 0}));
        // (The headless machine resumes a pause by itself once it has nothing to wait for, so
        // each case starts its click at once.)
        pc::sdl_test_window(TestWindow::FocusLost);
        EXPECT_EQ(presses_of({"rmouse+", "mouse+", "mouse-", "rmouse-", "mouse+", "mouse-"}),
                  (Presses{2, pause ? 0 : 1}));
        EXPECT_FALSE(pc::machine_paused());
    }
    pc::settings.pause_when_unfocused = true;
}

TEST_F(SdlInput, TabEnterEscAndThePadReachTheControlsThroughSdlsQueue) {
    // No controls (the board, the name entry): Tab, Enter and Esc go on to the keyboard buffer.
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Tab, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Enter, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Escape, true));

    constexpr pc::FocusRect controls[] = {{10, 10, 30, 20}, {100, 10, 120, 20}, {10, 40, 30, 50}};
    pc::focus_controls(controls, 3, 2);
    pc::sdl_test_queue_key(TestKey::Tab, true, false);
    pc::sdl_test_queue_key(TestKey::Tab, false, false);
    pc::sdl_test_queue_key(TestKey::Tab, true, false);
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 110);
    pc::sdl_test_queue_key(TestKey::Tab, true, true); // Shift+Tab: back to the first
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 20);
    pc::sdl_test_queue_key(TestKey::Enter, true, false);
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    pc::sdl_test_queue_key(TestKey::Enter, false, false);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll_mouse_driver().bx, 0);
    pc::sdl_test_queue_key(TestKey::Escape, true, false);
    pc::sdl_test_queue_key(TestKey::Escape, false, false);
    pc::sdl_test_pump();
    pc::MouseRegisters r = poll_mouse_driver();
    EXPECT_EQ(r.dx, 45); // at the cancel
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    let_time_pass();

    const int pad = pc::sdl_test_pad_attach();
    ASSERT_GE(pad, 0);
    pc::sdl_test_pump();
    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, true); // nothing left of the cancel
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().cx, 2 * 20);
    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, false);
    pc::sdl_test_pad_left_stick(pad, 0, -32000); // up to the first control
    pc::sdl_test_pump();
    EXPECT_EQ(poll_mouse_driver().dx, 15);
    pc::sdl_test_pad_left_stick(pad, 0, 0);
    pc::sdl_test_pad_button(pad, TestPadButton::B, true); // the cancel, with the left button
    pc::sdl_test_pump();
    r = poll_mouse_driver();
    EXPECT_EQ(r.dx, 45);
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    pc::sdl_test_pad_button(pad, TestPadButton::B, false);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll_mouse_driver().bx, 0);
    EXPECT_TRUE(pc::sdl_test_pad_detach(pad));
    pc::sdl_test_pump();
    // A screen without a cancel (the menu) keeps Esc out of the keyboard buffer, where it would
    // end the next name entry at once.
    pc::focus_controls(controls, 3, -1);
    EXPECT_TRUE(pc::sdl_test_key(TestKey::Escape, true));
    EXPECT_TRUE(pc::sdl_test_key(TestKey::Escape, false));
    pc::focus_controls(nullptr, 0, -1);
}

} // namespace
