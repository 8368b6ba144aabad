/*
 * Runs the block reveal and the new-game question on the simulated machine and judges them from
 * outside. The tests put events on the virtual clock before the call: samples of the screen for
 * the reveal, mouse input for the question. Those events fire while the tested function runs, and
 * the results are compared after it returns. Refresh counts and clock readings show how long it
 * took.
 */
#include <vector>

#include "core/state.h"
#include "game/screens.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "tests/support/headless_fixture.h"

namespace intro_test {
namespace {

class BlockRevealTest : public HeadlessTest {
  protected:
    static int blocks_on_screen() {
        int n = 0;
        const uint8_t* page = page_memory(3);
        for (int k = 0; k < REVEAL_BLOCKS; ++k) {
            const int x0 = 20 * (k % 16), y0 = 20 * (k / 16);
            // The break leaves just the x loop; whole in the y condition ends the outer one.
            bool whole = true;
            for (int y = y0; y < y0 + 20 && whole; ++y)
                for (int x = x0; x < x0 + 20; ++x)
                    if (pc::vga_memory()[y * 320 + x] != page[y * 320 + x]) whole = false;
            n += whole ? 1 : 0;
        }
        return n;
    }
};

// One new block a refresh, each once: after 160 refreshes the screen equals the page.
TEST_F(BlockRevealTest, EveryBlockOnceAndTheWholePageAtTheEnd) {
    for (uint32_t seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        pc::random_seed(seed);
        uint8_t* page = page_memory(3);
        // Values run from 1 to 250, so no pixel matches the screen cleared to 0 and no block
        // counts before it is copied.
        for (int i = 0; i < PAGE_BYTES; ++i)
            page[i] = static_cast<uint8_t>(1 + (i * 7 + seed) % 250);
        clear_page(0, 0);

        std::vector<int> counts;
        const uint64_t start = pc::clock_ns();
        // Puts the samples midway between refresh boundaries. With start at 0.2 of a period the
        // phase is 0.3; at 0.8 the unsigned subtraction wraps and the added period brings it to
        // 0.7.
        const uint64_t phase =
            pc::REFRESH_PERIOD_NS / 2 - start % pc::REFRESH_PERIOD_NS +
            (start % pc::REFRESH_PERIOD_NS > pc::REFRESH_PERIOD_NS / 2 ? pc::REFRESH_PERIOD_NS : 0);
        events.every(start + phase, pc::REFRESH_PERIOD_NS, [&](uint64_t) {
            counts.push_back(blocks_on_screen());
            return counts.back() < REVEAL_BLOCKS;
        });
        const uint64_t refreshes_before = pc::refresh_count();
        block_reveal(3);
        const uint64_t refreshes = pc::refresh_count() - refreshes_before;
        // The callback refers to counts, which ends with this round.
        events.clear();

        EXPECT_EQ(blocks_on_screen(), REVEAL_BLOCKS);
        EXPECT_EQ(std::vector<uint8_t>(pc::vga_memory(), pc::vga_memory() + PAGE_BYTES),
                  std::vector<uint8_t>(page, page + PAGE_BYTES));
        EXPECT_GE(refreshes, 159u);
        EXPECT_LE(refreshes, 160u);
        ASSERT_GE(counts.size(), 158u);
        for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i - 1] + 1) << i;
    }
}

class ConfirmNewGameTest : public HeadlessTest {};

TEST_F(ConfirmNewGameTest, OnlyTheYesFieldSaysYes) {
    struct Case {
        int x, y;
        uint16_t buttons;
        uint8_t answer;
    };
    // The field spans x 54 to 146 and y 175 to 189, edges included. Buttons 3 passes because bit 0
    // is set; 2 alone does not.
    const std::vector<Case> cases = {
        {100, 180, 1, 1}, {54, 175, 1, 1},  {146, 189, 1, 1}, {100, 182, 3, 1},
        {53, 180, 1, 0},  {147, 180, 1, 0}, {100, 174, 1, 0}, {100, 190, 1, 0},
        {200, 180, 1, 0}, {10, 10, 1, 0},   {100, 180, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " buttons " << c.buttons);
        mouse.click_latch = 0;
        schedule_click(events, pc::clock_ns() + 100 * MS, c.x, c.y, c.buttons);
        EXPECT_EQ(confirm_new_game(), c.answer);
        pc::headless_run_until(pc::clock_ns() + 100 * MS);
        events.clear();
    }
}

// The press that chose the field in the menu is still held: it must not answer the question.
TEST_F(ConfirmNewGameTest, APressHeldFromTheMenuIsNotAnAnswer) {
    mouse.click_latch = 1;
    pc::mouse_set_position(200, 180);
    pc::mouse_set_buttons(1);
    events.at(300 * MS, [] { pc::mouse_set_buttons(0); });
    schedule_click(events, 500 * MS, 250, 180, 1);
    EXPECT_EQ(confirm_new_game(), 0);
    // Both presses lie outside the yes field, so the answer cannot tell them apart; the time shows
    // that the click at 500 ms was the one taken.
    EXPECT_GE(pc::clock_ns(), 500 * MS);
}

} // namespace
} // namespace intro_test
