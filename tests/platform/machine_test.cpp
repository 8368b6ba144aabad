#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/input_pacing.h"
#include "platform/machine/machine.h"
#include "tests/support/mouse_driver.h"

namespace {

int ticks = 0;
void counting_handler() {
    ++ticks;
    pc::outp(0x20, 0x20);
}

TEST(Machine, RetracePortReportsEachRefreshOnce) {
    pc::headless_start(0);
    int reports = 0;
    for (int i = 0; i < 2000; ++i)
        if (pc::inp(0x3DA) & 0x08) ++reports;
    // Every report costs a refresh period of virtual time; none is reported twice.
    EXPECT_EQ(static_cast<uint64_t>(reports), pc::refresh_count());
    EXPECT_GT(reports, 900);
}

TEST(Machine, WholePageWritesArePacedToOnePerRefresh) {
    pc::headless_start(0);
    for (int i = 0; i < 70; ++i) pc::vga_pace_page_write();
    // The first write goes at once; each further one waits for the next refresh.
    EXPECT_EQ(pc::refresh_count(), 69u);
}

TEST(Machine, KeyboardGivesScanCodesAfterZeroAndHoldsSixteenKeys) {
    pc::headless_start(0);
    pc::key_push('a', 30);
    pc::key_push(0, pc::SCAN_DELETE);
    ASSERT_TRUE(pc::key_waiting());
    EXPECT_EQ(pc::key_read(), 'a');
    EXPECT_EQ(pc::key_read(), 0);
    EXPECT_TRUE(pc::key_waiting()); // the scan code still waits
    EXPECT_EQ(pc::key_read(), pc::SCAN_DELETE);
    EXPECT_FALSE(pc::key_waiting());
    for (int i = 0; i < 20; ++i) pc::key_push(static_cast<uint8_t>('A' + i), 0);
    int read = 0;
    while (pc::key_waiting()) {
        EXPECT_EQ(pc::key_read(), 'A' + read);
        ++read;
    }
    EXPECT_EQ(read, 16);
}

TEST(Machine, MouseDriverResetsToTheCentreAndClampsItsRange) {
    pc::headless_start(0);
    pc::mouse_set_position(10, 10);
    pc::MouseRegisters r{};
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.ax, 0xFFFF);
    r = {};
    r.ax = 3;
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 100);
    pc::mouse_set_position(900, -5);
    r = {};
    r.ax = 3;
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 0);
    pc::mouse_set_buttons(3);
    r = {};
    r.ax = 3;
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.bx, 3);
    // Each driver call costs time, so a loop that only polls still moves the clock.
    EXPECT_GT(pc::clock_ns(), 0u);
}

TEST(Machine, TimerInterruptFollowsTheReloadAndTheInterruptFlag) {
    pc::headless_start(0);
    ticks = 0;
    pc::set_interrupt_vector(8, counting_handler);
    pc::headless_run_until(pc::NS_PER_S);
    EXPECT_EQ(ticks, 18); // 1193180 / 65536 = 18.2 a second

    // Reload 11932 (100 Hz) counts from the next period on: the period running when it is
    // written still ends at the old rate.
    pc::outp(0x40, 11932 & 0xFF);
    pc::outp(0x40, 11932 >> 8);
    ticks = 0;
    pc::headless_run_until(pc::clock_ns() + 60 * pc::NS_PER_MS);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 2);
    ticks = 0;
    pc::headless_run_until(pc::clock_ns() + pc::NS_PER_S);
    EXPECT_NEAR(ticks, 100, 1);

    // Interrupts off: ticks wait, at most one, until they are on again.
    ticks = 0;
    pc::disable_interrupts();
    pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS);
    EXPECT_EQ(ticks, 0);
    pc::enable_interrupts();
    EXPECT_EQ(ticks, 1);

    // A masked line loses its ticks.
    ticks = 0;
    pc::outp(0x21, 0x01);
    pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS);
    EXPECT_EQ(ticks, 0);
    pc::outp(0x21, 0x00);
    pc::headless_run_until(pc::clock_ns() + 100 * pc::NS_PER_MS);
    EXPECT_GE(ticks, 9);
}

void port_busy_handler() {
    ++ticks;
    for (int i = 0; i < 100; ++i) pc::outp(0x20, 0x20);
}

// The audio device's thread runs the timer handler beside the main flow: the handler's port
// accesses are not the main flow's time, and only the machine's own thread moves its clock.
TEST(Machine, AHandlerOnTheAudioThreadLeavesTheClockToTheMainFlow) {
    pc::headless_start(0);
    pc::set_timer_driven_by_audio(true);
    pc::set_interrupt_vector(8, port_busy_handler);
    ticks = 0;
    const uint64_t before = pc::clock_ns();
    std::thread audio([] { EXPECT_TRUE(pc::deliver_timer_interrupt()); });
    audio.join();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(pc::clock_ns(), before);
    // On the machine's own thread the handler's time is the main flow's, as without sound.
    EXPECT_TRUE(pc::deliver_timer_interrupt());
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(pc::clock_ns(), before);
    pc::set_timer_driven_by_audio(false);
}

TEST(Machine, EnvironmentHasTheDefaultBlasterUntilReplaced) {
    pc::headless_start(0);
    ASSERT_NE(pc::environment("BLASTER"), nullptr);
    EXPECT_STREQ(pc::environment("BLASTER"), "A220 I5 D1 T3");
    pc::environment_set("BLASTER", "");
    EXPECT_STREQ(pc::environment("BLASTER"), "");
    pc::environment_set("BLASTER", nullptr);
    EXPECT_EQ(pc::environment("BLASTER"), nullptr);
}

TEST(Machine, RandomNumbersAreFifteenBitsAndFollowTheSeed) {
    pc::headless_start(0);
    pc::random_seed(1234);
    int first[8];
    for (int& v : first) {
        v = pc::random_next();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    pc::random_seed(1234);
    for (int v : first) EXPECT_EQ(pc::random_next(), v);
}

TEST(Machine, UnusedPortsReadAsAnEmptyBus) {
    pc::headless_start(0);
    EXPECT_EQ(pc::inp(0x388), 0xFF); // no chip installed
    const uint64_t before = pc::clock_ns();
    pc::outp(0x389, 0);
    EXPECT_EQ(pc::clock_ns() - before, pc::PORT_ACCESS_NS);
}

} // namespace

namespace {

TEST(Machine, AQuickClickIsNeverLost) {
    pc::headless_start(0);
    pc::headless_run_until(pc::NS_PER_S);
    pc::MouseRegisters r{};
    r.ax = 3;
    pc::mouse_interrupt(r); // the game has the pointer's position
    pc::mouse_set_buttons(1);
    pc::mouse_set_buttons(0); // released before anyone polled
    r = {};
    r.ax = 3;
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.bx, 1);
    pc::headless_run_until(pc::clock_ns() + 2 * pc::REFRESH_PERIOD_NS);
    r = {};
    r.ax = 3;
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.bx, 0);

    // A click while nobody polls (the game standing still for a song's chip test) waits for
    // the next poll.
    pc::mouse_set_buttons(2);
    pc::mouse_set_buttons(0);
    pc::headless_run_until(pc::clock_ns() + 200 * pc::NS_PER_MS);
    r = {};
    r.ax = 3;
    pc::mouse_interrupt(r);
    EXPECT_EQ(r.bx, 2);
}

using testsupport::poll_mouse_driver;

// The driver's calls after a press, each as (x640, buttons): a press where the game already
// has the pointer is reported at once; one somewhere new first gives its position alone, so the
// game has the place before it sees the press, and the pointer it then has is the press's even
// when it moved on since.
TEST(Machine, APressComesWithThePositionWhereItHappened) {
    struct Case {
        const char* what;
        int press_x, move_after_x;
        std::vector<std::pair<int, int>> calls;
    };
    const std::vector<Case> cases = {
        {"where the game has the pointer", 100, -1, {{100, 1}, {100, 1}}},
        {"somewhere new (a tap)", 300, -1, {{300, 0}, {300, 1}, {300, 1}}},
        {"somewhere new, then away", 300, 500, {{300, 0}, {300, 1}, {500, 1}}},
        {"where the game has it, then away", 100, 500, {{100, 1}, {500, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::headless_start(0);
        pc::mouse_set_position(100, 50);
        poll_mouse_driver();
        pc::mouse_set_position(c.press_x, 50);
        pc::mouse_set_buttons(1);
        if (c.move_after_x >= 0) pc::mouse_set_position(c.move_after_x, 50);
        for (const auto& [x, buttons] : c.calls) {
            const pc::MouseRegisters r = poll_mouse_driver();
            EXPECT_EQ(r.cx, x);
            EXPECT_EQ(r.dx, 50);
            EXPECT_EQ(r.bx, buttons);
        }
    }
}

// A press the game has not taken when the screen goes black (a fade's last step, a change of
// mode) was made on a picture that is gone: the next screen never sees it. One made on the next
// picture counts; a button held through the black is still held.
TEST(Machine, APressIsForThePictureItWasMadeOn) {
    pc::headless_start(0);
    std::vector<uint8_t> colours(768, 40), black(768, 0);
    pc::bios_set_dac_block(0, 256, colours.data());
    poll_mouse_driver();
    auto quick_click = [] {
        pc::mouse_set_buttons(1);
        pc::mouse_set_buttons(0);
    };

    quick_click();
    pc::bios_set_dac_block(0, 256, black.data());
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    pc::bios_set_dac_block(0, 256, colours.data()); // the next picture
    quick_click();
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    pc::headless_run_until(pc::clock_ns() + pc::NS_PER_S);
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    // A palette that stays black (a picture shown black) forgets nothing more.
    pc::bios_set_dac_block(0, 256, black.data());
    quick_click();
    pc::bios_set_dac_block(0, 256, black.data());
    EXPECT_EQ(poll_mouse_driver().bx, 1);
    pc::headless_run_until(pc::clock_ns() + pc::NS_PER_S);

    pc::bios_set_dac_block(0, 256, colours.data());
    pc::mouse_set_buttons(2);
    pc::bios_set_dac_block(0, 256, black.data());
    EXPECT_EQ(poll_mouse_driver().bx, 2);
    pc::mouse_set_buttons(0);
    EXPECT_EQ(poll_mouse_driver().bx, 0);

    pc::bios_set_dac_block(0, 256, colours.data());
    quick_click();
    pc::bios_set_video_mode(pc::MODE_TEXT);
    EXPECT_EQ(poll_mouse_driver().bx, 0);
}

} // namespace

// The console as both windows show it: a glyph's set pixels grey in its 8 x 16 cell, doubled
// in height, the rest black; RGBA opaque everywhere.
TEST(Machine, ConsolePixelsDrawEachGlyphInItsCellInBothLayouts) {
    pc::ConsoleText text;
    text.cells[1][2] = 'I';
    text.cells[24][79] = 'I';
    for (int channels : {3, 4}) {
        std::vector<uint8_t> px(size_t(pc::CONSOLE_WIDTH) * pc::CONSOLE_HEIGHT * size_t(channels),
                                7);
        pc::console_to_pixels(text, px.data(), channels);
        auto at = [&](int x, int y) {
            return &px[(size_t(y) * pc::CONSOLE_WIDTH + size_t(x)) * size_t(channels)];
        };
        int lit_first = 0, lit_last = 0, lit_elsewhere = 0;
        for (int y = 0; y < pc::CONSOLE_HEIGHT; ++y) {
            for (int x = 0; x < pc::CONSOLE_WIDTH; ++x) {
                const uint8_t* p = at(x, y);
                if (channels == 4) {
                    ASSERT_EQ(p[3], 255) << x << "," << y;
                }
                ASSERT_EQ(p[0], p[2]);
                if (p[0] == 0) continue;
                ASSERT_EQ(p[0], 0xAA);
                const bool in_first = x >= 16 && x < 24 && y >= 16 && y < 32;
                const bool in_last = x >= 632 && y >= 384;
                (in_first ? lit_first : in_last ? lit_last : lit_elsewhere)++;
            }
        }
        EXPECT_GT(lit_first, 0) << channels;
        EXPECT_EQ(lit_first, lit_last) << channels;
        EXPECT_EQ(lit_elsewhere, 0) << channels;
        // Doubled in height: each glyph row is two identical pixel rows.
        for (int y = 16; y < 32; y += 2)
            for (int x = 16; x < 24; ++x) EXPECT_EQ(at(x, y)[0], at(x, y + 1)[0]);
    }
}

// The pacing both real backends apply to input calls: each step is a call at a time (ms) that
// goes on at the time given, or a wait.
TEST(InputPacing, FromTheThirdCallWithoutAWaitASpinIsHeld) {
    enum class Do : uint8_t { Mouse, Key, Wait };
    struct Step {
        Do what;
        double at_ms, goes_on_ms;
    };
    using D = Do;
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        // A spin goes on once a millisecond, however fast it asks.
        {"the mouse alone",
         {{D::Mouse, 0, 0},
          {D::Mouse, 0.02, 0.02},
          {D::Mouse, 0.04, 1.02},
          {D::Mouse, 1.04, 2.02},
          {D::Mouse, 2.03, 3.02}}},
        {"a key and the mouse in turn",
         {{D::Key, 0, 0},
          {D::Mouse, 0.02, 0.02},
          {D::Key, 0.04, 0.04},
          {D::Mouse, 0.06, 0.06},
          {D::Key, 0.08, 1.04},
          {D::Mouse, 1.06, 1.06},
          {D::Mouse, 1.08, 2.06}}},
        // The buttons read after one refresh wait and the pointer before the next.
        {"a frame's two readings between its waits",
         {{D::Wait, 0, 0},
          {D::Mouse, 0, 0},
          {D::Mouse, 0.3, 0.3},
          {D::Wait, 0, 0},
          {D::Mouse, 14.3, 14.3},
          {D::Mouse, 14.5, 14.5}}},
        {"a frame that waits between its calls",
         {{D::Mouse, 0, 0},
          {D::Wait, 0, 0},
          {D::Mouse, 0.5, 0.5},
          {D::Wait, 0, 0},
          {D::Mouse, 0.9, 0.9}}},
        {"a call a millisecond later",
         {{D::Mouse, 0, 0}, {D::Mouse, 1, 1}, {D::Key, 1.5, 1.5}, {D::Key, 2.5, 2.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pc::InputPacer pacer;
        for (const Step& s : c.steps) {
            if (s.what == D::Wait) {
                pacer.waited();
                continue;
            }
            const auto call = s.what == D::Mouse ? pc::InputCall::Mouse : pc::InputCall::KeyTest;
            const auto at = static_cast<uint64_t>(s.at_ms * 1e6);
            EXPECT_EQ(pacer.pace(call, at), static_cast<uint64_t>(s.goes_on_ms * 1e6)) << s.at_ms;
        }
    }
}
