/*
 * Covers the page layer: page codes, source and draw selections, copies, fades, dissolves, palette
 * rotation and retrace pacing. Most tests mark pages with known values, run one operation and
 * compare memory, selections or the DAC. Time comes from the virtual clock, so refresh counts are
 * repeatable and can be checked exactly or within a narrow range. One test installs its own event
 * source in order to change a page in the middle of a dissolve.
 */
#include <algorithm>
#include <cstring>
#include <functional>

#include "graphics/blit.h"
#include "graphics/mcp.h"
#include "tests/support/graphics_fixture.h"

namespace {

using Pages = FreshMachine;

// Only the low byte of a code counts: 257 is 0x0101 and -255 is 0xFF01, so both name page 1. A low
// byte outside 1 to 5 means the screen.
TEST_F(Pages, CodesNameTheScreenOrAnOffscreenPage) {
    const struct {
        int code;
        int page; // 0 = the screen
    } cases[] = {{0, 0}, {6, 0}, {127, 0}, {-1, 0}, {255, 0}, {1, 1},
                 {2, 2}, {3, 3}, {4, 4},   {5, 5},  {257, 1}, {-255, 1}};
    for (const auto& c : cases) {
        uint8_t* expected = c.page == 0 ? pc::vga_memory() : graphics.pages[c.page - 1].data();
        EXPECT_EQ(page_memory(static_cast<int16_t>(c.code)), expected) << c.code;
    }
}

TEST_F(Pages, OperationsLeaveTheSelectionsTheirTableGives) {
    clear_page(7, 3);
    EXPECT_EQ(graphics.draw_page, page(3));
    for (int i = 0; i < PAGE_BYTES; ++i) ASSERT_EQ(page(3)[i], 7);

    // Page 4 is selected first so that show_page, which sets just the source, can be seen to leave
    // the draw page alone.
    select_draw_page(4);
    show_page(2);
    EXPECT_EQ(graphics.draw_page, page(4));
    EXPECT_EQ(graphics.source_page, page(2));

    copy_page(2, 0);
    EXPECT_EQ(graphics.draw_page, pc::vga_memory());
    EXPECT_EQ(graphics.source_page, page(2));

    // dissolve_to_screen reads page 3 yet leaves the source selection at page 1.
    select_source_page(1);
    dissolve_to_screen(3);
    EXPECT_EQ(graphics.draw_page, pc::vga_memory());
    EXPECT_EQ(graphics.source_page, page(1));

    blit_rect(1, 0, 191, 9, 9, 5, 310, 190);
    EXPECT_EQ(graphics.source_page, page(1));
    EXPECT_EQ(graphics.draw_page, page(5));
}

TEST_F(Pages, CopyOfAPageOntoItselfChangesNothing) {
    for (int i = 0; i < PAGE_BYTES; ++i) page(2)[i] = static_cast<uint8_t>(i * 7);
    copy_page(2, 2);
    for (int i = 0; i < PAGE_BYTES; ++i) ASSERT_EQ(page(2)[i], static_cast<uint8_t>(i * 7));
}

TEST_F(Pages, FadeLoadsTheDacOncePerStepOfTheLargestComponent) {
    struct {
        uint8_t largest;
        uint32_t loads;
    } cases[] = {{0, 0}, {1, 1}, {40, 40}, {63, 63}};
    for (const auto& c : cases) {
        graphics.current_palette.fill(0);
        // This component reaches 0 after the first step and has to stay there while the larger one
        // is still falling; wrapping round would leave a bright colour.
        graphics.current_palette[5] = c.largest > 0 ? 1 : 0; // a darker colour beside it
        graphics.current_palette[700] = c.largest;
        const Palette before = graphics.current_palette;
        const uint32_t generation = pc::video_generation();
        const uint64_t refreshes = pc::refresh_count();
        fade_out();
        EXPECT_EQ(pc::video_generation() - generation, c.loads) << int(c.largest);
        // The fade works on fade_palette, so the picture's own colours survive it.
        EXPECT_EQ(graphics.current_palette, before);
        EXPECT_EQ(graphics.fade_palette, Palette{});
        for (int i = 0; i < 768; ++i) ASSERT_EQ(pc::dac_registers()[i], 0);
        // Every step waits for a retrace.
        EXPECT_EQ(pc::refresh_count() - refreshes, c.loads);
    }
}

TEST_F(Pages, DissolveCoversEveryPixelAndNothingPastThePage) {
    for (int i = 0; i < PAGE_BYTES; ++i) page(3)[i] = static_cast<uint8_t>(i % 251 + 1);
    // The generator yields 16-bit positions, which reach past the 64000 pixels of the page. The
    // marker shows whether one of those 1536 bytes was written.
    std::memset(pc::vga_memory() + PAGE_BYTES, 0xEE, 65536 - PAGE_BYTES);
    const uint64_t start = pc::clock_ns();
    dissolve_to_screen(3);
    EXPECT_EQ(std::memcmp(pc::vga_memory(), page(3), PAGE_BYTES), 0);
    for (int i = PAGE_BYTES; i < 65536; ++i) ASSERT_EQ(pc::vga_memory()[i], 0xEE) << i;
    // Paced to about half a second.
    const uint64_t ms = (pc::clock_ns() - start) / pc::NS_PER_MS;
    EXPECT_GT(ms, 400u);
    EXPECT_LT(ms, 600u);
}

// Calls back at each refresh boundary the virtual clock passes.
class RefreshWatch final : public pc::HeadlessEvents {
  public:
    // Receives the number of the boundary, counting from 1. The default does nothing, so the watch
    // can be installed before a test sets its own.
    std::function<void(int)> on_refresh = [](int) {};
    uint64_t first_boundary = 1;
    int passed = 0;
    // The next boundary follows from passed alone, so every delivered refresh moves it on by one
    // period.
    uint64_t next_event_ns() override {
        return (first_boundary + static_cast<uint64_t>(passed)) * pc::REFRESH_PERIOD_NS;
    }
    // One clock step may cross several boundaries; the loop reports them one by one. passed goes
    // up before the call, and without that the loop would not end.
    void fire_due(uint64_t now_ns) override {
        while (next_event_ns() <= now_ns) on_refresh(++passed);
    }
};

// Kept on purpose: the dissolve copies 65535 positions, so after the page's 64000 it copies
// the first 1535 of its order again. The page changed during the last refresh wait shows in
// every position copied after it: the 512 still new and the 1535 repeated ones.
TEST_F(Pages, DissolveCopiesItsFirstPositionsAgainAtTheEnd) {
    RefreshWatch watch;
    testsupport::reset_program_state(0, &watch);
    // The reset that installs the watch starts the machine afresh, so the graphics mode is set
    // again.
    pc::bios_set_video_mode(pc::MODE_13H);
    std::memset(page(3), 1, PAGE_BYTES);
    // Numbering starts at the next boundary, so k = 1 is the first refresh inside the dissolve.
    watch.first_boundary = pc::refresh_count() + 1;
    // At wait 31, 31 * 2048 = 63488 positions are done. Of the 2047 left, 512 are new and 1535
    // repeat the start of the order.
    watch.on_refresh = [&](int k) {
        if (k == 31) std::memset(page(3), 2, PAGE_BYTES);
    };
    dissolve_to_screen(3);
    EXPECT_EQ(watch.passed, 31) << "a wait every 2048 positions";
    EXPECT_EQ(std::count(pc::vga_memory(), pc::vga_memory() + PAGE_BYTES, 2), 512 + 1535);
}

TEST_F(Pages, DissolveVisitsPositionsInItsGeneratorOrder) {
    // The first positions of b = 17 b + 87: 87, 1566, 26709, 60924, 52755.
    page(4)[87] = 1;
    page(4)[1566] = 2;
    page(4)[26709] = 3;
    // In 16 bits the step has full period: 17 - 1 is divisible by 4 and 87 is odd, so every value
    // from 0 to 65535 comes once before the order repeats. Example of the wrap: 17 * 26709 + 87 =
    // 454140, less 6 * 65536 is 60924.
    uint16_t b = 0;
    const uint16_t expected[] = {87, 1566, 26709, 60924, 52755};
    for (uint16_t e : expected) {
        b = static_cast<uint16_t>(17 * b + 87);
        EXPECT_EQ(b, e);
    }
    dissolve_to_screen(4);
    EXPECT_EQ(pc::vga_memory()[1566], 2);
}

TEST_F(Pages, RotatePaletteMovesTheRangeDownOneEntry) {
    for (int i = 0; i < 768; ++i) graphics.current_palette[i] = static_cast<uint8_t>(i % 64);
    const Palette start = graphics.current_palette;
    // Both ends belong to the range, 49 entries in all. The first entry goes round to the end and
    // its neighbours 79 and 129 stay.
    rotate_palette(80, 128, graphics.current_palette);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(graphics.current_palette[80 * 3 + c], start[81 * 3 + c]);
        EXPECT_EQ(graphics.current_palette[128 * 3 + c], start[80 * 3 + c]);
        EXPECT_EQ(graphics.current_palette[79 * 3 + c], start[79 * 3 + c]);
        EXPECT_EQ(graphics.current_palette[129 * 3 + c], start[129 * 3 + c]);
    }
    // 48 more calls make 49 with the one above, a full turn.
    for (int i = 1; i < 49; ++i) rotate_palette(80, 128, graphics.current_palette);
    EXPECT_EQ(graphics.current_palette, start);
}

TEST_F(Pages, SeventyRetraceWaitsTakeSeventyRefreshPeriods) {
    wait_retrace(); // line up with a boundary first
    const uint64_t start = pc::clock_ns();
    for (int i = 0; i < 70; ++i) wait_retrace();
    const uint64_t elapsed = pc::clock_ns() - start;
    const uint64_t expected = 70 * pc::REFRESH_PERIOD_NS;
    // The values are unsigned, so the smaller is taken from the larger.
    EXPECT_LE(elapsed > expected ? elapsed - expected : expected - elapsed, 100'000u);
}

TEST_F(Pages, AnUnpacedLoopOfScreenCopiesRunsAtOneFramePerRefresh) {
    // Like the menu: compose on page 5, copy it to the screen, read the mouse; no retrace wait.
    const uint64_t start = pc::refresh_count();
    for (int frame = 0; frame < 140; ++frame) {
        copy_page(2, 5);
        mouse_poll();
        copy_page(5, 0);
        mouse_buttons();
    }
    // The copy to page 0 does the pacing. 140 frames have 139 intervals between them, and one
    // refresh either way depends on where the loop starts within a period.
    EXPECT_NEAR(static_cast<double>(pc::refresh_count() - start), 139.0, 1.0);
}

} // namespace
