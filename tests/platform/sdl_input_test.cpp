// The window's input path of the comforts with SDL's own event queue: a virtual game
// controller plugged in, its buttons, d-pad and stick, unplugged again; the keys and the
// window's focus events.
#include <gtest/gtest.h>

#include "platform/comforts/comforts.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/sdl_testing/test_input.h"

namespace {

using pc::TestKey;
using pc::TestPadButton;
using pc::TestWindow;

pc::MouseRegisters poll() {
    pc::MouseRegisters r{};
    r.ax = 3;
    pc::mouse_interrupt(r);
    return r;
}

void let_time_pass() { pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS); }

class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* error = "";
        ASSERT_TRUE(pc::sdl_test_input_open(&error)) << error;
        pc::headless_start(0);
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
    EXPECT_EQ(poll().bx, 1);
    pc::sdl_test_pad_button(pad, TestPadButton::A, false);
    pc::sdl_test_pad_button(pad, TestPadButton::Start, true);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll().bx, 2); // Start is the right button
    pc::sdl_test_pad_button(pad, TestPadButton::Start, false);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll().bx, 0);

    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, true);
    pc::sdl_test_pump();
    EXPECT_EQ(poll().cx, 2 * 156); // a d-pad press is an arrow key's step
    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, false);
    pc::sdl_test_pump();

    pc::sdl_test_pad_left_stick(pad, 0, 32767);
    pc::sdl_test_pump();
    pc::headless_run_until(pc::clock_ns() + 300 * pc::NS_PER_MS);
    EXPECT_GT(poll().dx, 130); // the stick glides the pointer down from 100

    // Unplugged with A held and the stick deflected: the pointer stops and the button is let go.
    pc::sdl_test_pad_button(pad, TestPadButton::A, true);
    pc::sdl_test_pump();
    EXPECT_EQ(poll().bx, 1);
    ASSERT_TRUE(pc::sdl_test_pad_detach(pad));
    pc::sdl_test_pump();
    let_time_pass();
    const uint16_t y = poll().dx;
    let_time_pass();
    EXPECT_EQ(poll().dx, y);
    EXPECT_EQ(poll().bx, 0);
}

TEST_F(SdlInput, ArrowsCtrlAndAltAreTakenAndAltWithAnotherKeyStaysAModifier) {
    EXPECT_TRUE(pc::sdl_test_key(TestKey::Right, true));
    EXPECT_TRUE(pc::sdl_test_key(TestKey::Right, false));
    EXPECT_EQ(poll().cx, 2 * 164);
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftCtrl, true));
    EXPECT_EQ(poll().bx, 1);
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftCtrl, false));
    let_time_pass();
    // Alt alone: the right button when it is let go.
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftAlt, true));
    EXPECT_EQ(poll().bx, 0);
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftAlt, false));
    EXPECT_EQ(poll().bx, 2);
    let_time_pass();
    EXPECT_EQ(poll().bx, 0);
    // Alt+Enter: Enter goes on to the backend (full screen), Alt presses nothing.
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftAlt, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Enter, true));
    EXPECT_TRUE(pc::sdl_test_key(TestKey::LeftAlt, false));
    EXPECT_EQ(poll().bx, 0);
    // Space and the letters are the game's keys as before.
    EXPECT_FALSE(pc::sdl_test_key(TestKey::Space, true));
    EXPECT_FALSE(pc::sdl_test_key(TestKey::LetterA, true));
    EXPECT_FALSE(pc::key_waiting());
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
    EXPECT_EQ(poll().cx, 2 * 110);
    pc::sdl_test_queue_key(TestKey::Tab, true, true); // Shift+Tab: back to the first
    pc::sdl_test_pump();
    EXPECT_EQ(poll().cx, 2 * 20);
    pc::sdl_test_queue_key(TestKey::Enter, true, false);
    pc::sdl_test_pump();
    EXPECT_EQ(poll().bx, 1);
    pc::sdl_test_queue_key(TestKey::Enter, false, false);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll().bx, 0);
    pc::sdl_test_queue_key(TestKey::Escape, true, false);
    pc::sdl_test_queue_key(TestKey::Escape, false, false);
    pc::sdl_test_pump();
    pc::MouseRegisters r = poll();
    EXPECT_EQ(r.dx, 45); // at the cancel
    EXPECT_EQ(poll().bx, 1);
    let_time_pass();

    const int pad = pc::sdl_test_pad_attach();
    ASSERT_GE(pad, 0);
    pc::sdl_test_pump();
    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, true); // nothing left of the cancel
    pc::sdl_test_pump();
    EXPECT_EQ(poll().cx, 2 * 20);
    pc::sdl_test_pad_button(pad, TestPadButton::DpadLeft, false);
    pc::sdl_test_pad_left_stick(pad, 0, -32000); // up to the first control
    pc::sdl_test_pump();
    EXPECT_EQ(poll().dx, 15);
    pc::sdl_test_pad_left_stick(pad, 0, 0);
    pc::sdl_test_pad_button(pad, TestPadButton::B, true); // the cancel, with the left button
    pc::sdl_test_pump();
    r = poll();
    EXPECT_EQ(r.dx, 45);
    EXPECT_EQ(poll().bx, 1);
    pc::sdl_test_pad_button(pad, TestPadButton::B, false);
    pc::sdl_test_pump();
    let_time_pass();
    EXPECT_EQ(poll().bx, 0);
    EXPECT_TRUE(pc::sdl_test_pad_detach(pad));
    pc::sdl_test_pump();
    pc::focus_controls(nullptr, 0, -1);
}

} // namespace
