// The hint and the play loop driven by scripted input on the virtual clock, in this process,
// so that the game state can be set up and read directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/font.h"
#include "core/state.h"
#include "game/autosave.h"
#include "game/hint_menu.h"
#include "game/play.h"
#include "game/screens.h"
#include "graphics/mouse.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "tests/support/game_fixture.h"
#include "tests/support/robot_run.h"
#include "text/line_input.h"
#include "tools/robot/script.h"

namespace {

constexpr uint64_t FRAME = pc::REFRESH_PERIOD_NS;
constexpr uint64_t SECOND = pc::NS_PER_S;

// Input at given times of the virtual clock; steps may add further steps.
struct Input final : pc::HeadlessEvents {
    struct Step {
        uint64_t at;
        std::function<void()> act;
    };
    std::vector<Step> steps;
    size_t next = 0;

    uint64_t next_event_ns() override { return next < steps.size() ? steps[next].at : ~0ull; }
    void fire_due(uint64_t now) override {
        while (next < steps.size() && steps[next].at <= now) {
            const Step step = steps[next++];
            step.act();
        }
    }
    uint64_t last() const { return steps.empty() ? 0 : steps.back().at; }
    void at(uint64_t t, std::function<void()> act) { steps.push_back({t, std::move(act)}); }
    // Move, press a frame later for two frames, release.
    void click(uint64_t t, int x, int y, uint16_t buttons = 1) {
        at(t, [=] { pc::mouse_set_position(2 * x, y); });
        at(t + FRAME, [=] { pc::mouse_set_buttons(buttons); });
        at(t + 3 * FRAME, [] { pc::mouse_set_buttons(0); });
    }
    // A game that waits for input that never comes must not hang the test.
    void give_up_after(uint64_t t) {
        at(t, [] {
            ADD_FAILURE() << "the game was still waiting";
            std::_Exit(1);
        });
    }
};

class Play : public GameFixture {
  protected:
    Input input;
    void start_input() {
        pc::headless_start(0, &input);
        graphics.screen_memory = pc::vga_memory();
        pc::bios_set_video_mode(pc::MODE_13H);
    }
};

TEST_F(Play, BoughtHintCostsAQuarterOfTheScore) {
    start_input();
    game.current_puzzle = game.highest_puzzle = 1;
    game.score = 30001;
    input.click(SECOND / 10, 100, 104); // yes
    input.click(3 * SECOND, 150, 100);  // ends the view of the picture
    input.give_up_after(20 * SECOND);
    show_hint();
    EXPECT_EQ(game.score, 22501);
    EXPECT_EQ(game.hints_used, 1);
    EXPECT_EQ(mouse.click_latch, 1);
}

TEST_F(Play, RefusedHintCostsNothing) {
    struct Case {
        const char* what;
        int x, y;
        uint16_t buttons;
    };
    const Case cases[] = {{"no", 175, 104, 1}, {"right button", 100, 104, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input = Input{};
        start_input();
        game = GameState{};
        game.current_puzzle = game.highest_puzzle = 1;
        game.score = 30001;
        input.click(SECOND / 10, 300, 10, 1); // outside both answers: the question stays
        input.click(SECOND / 2, c.x, c.y, c.buttons);
        input.give_up_after(20 * SECOND);
        show_hint();
        EXPECT_EQ(game.score, 30001);
        EXPECT_EQ(game.hints_used, 0);
        EXPECT_GT(pc::clock_ns(), SECOND / 2); // it did not end at the first click
    }
}

TEST_F(Play, ReplayHintIsFreeAndTheKeyThatEndsItIsDropped) {
    start_input();
    game.current_puzzle = 1;
    game.highest_puzzle = 2;
    game.score = 123;
    input.at(3 * SECOND, [] { pc::key_push('a', 30); });
    input.give_up_after(20 * SECOND);
    show_hint();
    EXPECT_EQ(game.score, 123);
    EXPECT_EQ(game.hints_used, 1);
    EXPECT_FALSE(pc::key_waiting());
}

// Space on the board and a click in the same frame: the board's frame takes the key, and the
// press was made on the board, so the question that Space opens does not take it. A press made
// while the question shows buys the picture.
TEST_F(Play, AClickWithSpaceOnTheBoardIsNoAnswerToTheQuestion) {
    start_input();
    new_game();
    int hints_before_new_click = -1;
    input.at(4 * SECOND, [] { pc::mouse_set_position(2 * 100, 104); }); // over the question's yes
    input.at(4 * SECOND + 2 * FRAME, [] {
        pc::key_push(' ', pc::SCAN_SPACE);
        pc::mouse_set_buttons(1);
    });
    input.at(4 * SECOND + 4 * FRAME, [] { pc::mouse_set_buttons(0); });
    input.at(6 * SECOND, [&] { hints_before_new_click = game.hints_used; });
    input.click(6 * SECOND + FRAME, 100, 104); // yes
    input.click(9 * SECOND, 150, 100);         // ends the view of the picture
    input.click(12 * SECOND, 150, 100, 2);     // gives up through the in-game menu
    input.click(14 * SECOND, 56, 57);
    input.give_up_after(40 * SECOND);
    play_puzzle();
    EXPECT_EQ(hints_before_new_click, 0);
    EXPECT_EQ(game.hints_used, 1);
}

// How many pixels of the score line (x 8 to 100, y 187 to 194) on the screen have a colour.
int score_line_pixels(uint8_t colour) {
    int n = 0;
    for (int y = 187; y < 195; ++y)
        for (int x = 8; x < 100; ++x) n += graphics.screen_memory[y * 320 + x] == colour;
    return n;
}

TEST_F(Play, ScoreSwitchedOffShowsOnlyBelowTwoThousand) {
    const auto bytes = testsupport::read_bytes(testsupport::data_dir() + "/C_Z88.FNT");
    ASSERT_EQ(bytes.size(), font.font_bitmap.size());
    std::copy(bytes.begin(), bytes.end(), font.font_bitmap.begin());
    start_input();
    new_game();
    game.show_score = 0;
    int high_225 = -1, high_236 = -1, low_236 = -1;
    // The start is over after 4 s; the score is then lowered as a long game would.
    input.at(4 * SECOND, [&] {
        high_225 = score_line_pixels(225);
        high_236 = score_line_pixels(236);
        game.score = 1999;
    });
    input.at(4 * SECOND + 5 * FRAME, [&] { low_236 = score_line_pixels(236); });
    // Give up through the in-game menu.
    input.click(5 * SECOND, 150, 100, 2);
    input.click(6 * SECOND, 56, 57);
    input.give_up_after(30 * SECOND);
    play_puzzle();
    EXPECT_EQ(high_225, 0);
    EXPECT_EQ(high_236, 0);
    EXPECT_GT(low_236, 20); // "SCORE 1999" in the colour of a warning
    EXPECT_EQ(game.last_score, 0);
}

// Saved games may bring any puzzle numbers; a puzzle played to its end stays within 1..40
// and sets no flag outside them. A pair of real puzzle numbers is played as it stands.
TEST_F(Play, OddPuzzleNumbersFromASavedGameAreBroughtIntoRange) {
    struct Case {
        int16_t current, highest;
        int16_t played; // the puzzle actually played
        bool scored;
        int16_t current_after, highest_after;
    };
    const Case cases[] = {
        {250, -3, 1, true, 2, 2},         {0, 0, 1, true, 2, 2},
        {41, 41, 40, true, 40, 40},       {32767, 32767, 40, true, 40, 40},
        {-32768, 32767, 1, false, 1, 40}, {41, 5, 5, true, 6, 6},
        {12, 5, 12, false, 12, 5},        {5, -3, 5, false, 5, 1},
        {12, 41, 12, false, 12, 40},      {40, 40, 40, true, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.highest);
        input = Input{};
        start_input();
        game = GameState{};
        new_game();
        game.current_puzzle = c.current;
        game.highest_puzzle = c.highest;
        game.total_score = 2147483000; // near the limit, as a saved game may bring it
        int16_t playing = 0;
        int32_t start_score = 0;
        // Once the board is up: restore it click by click, then leave the result screens.
        input.at(4 * SECOND, [&] {
            playing = game.current_puzzle;
            start_score = game.score + (c.scored ? 25 * game.time_units : 0);
            uint64_t t = 4 * SECOND + FRAME;
            for (int cell : robot::solve_clicks(game.board.data(), PIECE_COUNT, game.held_piece)) {
                input.click(t, (cell % 8) * 40 + 16, (cell / 8) * 40 + 16);
                t += 6 * FRAME;
            }
            input.click(t + 4 * SECOND, 150, 100);
            input.click(t + 8 * SECOND, 285, 190);
            input.give_up_after(t + 30 * SECOND);
        });
        play_puzzle();
        EXPECT_EQ(playing, c.played);
        EXPECT_EQ(start_score, 25000 + 1000 * c.played);
        EXPECT_EQ(game.current_puzzle, c.current_after);
        EXPECT_EQ(game.highest_puzzle, c.highest_after);
        for (int n = 0; n < SOLVED_FLAG_COUNT; ++n)
            EXPECT_EQ(game.solved_flags[static_cast<size_t>(n)], c.scored && n == c.played ? 1 : 0)
                << n;
        // The completion score is added as a 32-bit sum, wrapping past the limit.
        const auto wrapped =
            static_cast<int32_t>(2147483000u + static_cast<uint32_t>(game.last_score));
        EXPECT_EQ(game.total_score, c.scored ? wrapped : 2147483000);
        EXPECT_EQ(game.score, 0);
    }
}

// Every screen that waits for the player, with the window's and the browser's pacing of input
// calls: none may ask for input more often than once a millisecond for each kind of call (a
// loop that never waits would make 50 calls a millisecond on the virtual clock, and burn a core
// in a window or freeze a browser tab).
TEST_F(Play, EveryWaitForThePlayerYields) {
    struct Case {
        const char* what;
        std::function<void(Input&)> end; // what the player does at 2 s to end the wait
        std::function<void()> screen;
    };
    const auto key = [](uint8_t c, uint8_t scan) {
        return [=](Input& in) { in.at(2 * SECOND, [=] { pc::key_push(c, scan); }); };
    };
    const auto click = [](int x, int y, uint16_t buttons) {
        return [=](Input& in) { in.click(2 * SECOND, x, y, buttons); };
    };
    const Case cases[] = {
        {"the hint's question", click(175, 104, 1),
         [] {
             game.current_puzzle = game.highest_puzzle = 1;
             show_hint();
         }},
        {"the hint's picture", key(' ', pc::SCAN_SPACE),
         [] {
             game.current_puzzle = 1;
             game.highest_puzzle = 2;
             show_hint();
         }},
        {"the game menu", click(150, 100, 2), [] { game_menu(); }},
        {"the new game question", click(10, 10, 2), [] { confirm_new_game(); }},
        {"the gallery", click(150, 100, 2), [] { show_solved_gallery(); }},
        {"the name entry", key(13, pc::SCAN_ENTER), [] { input_line(140, 164, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input = Input{};
        start_input();
        game = GameState{};
        game.score = 30000;
        pc::headless_pace_input(true);
        c.end(input);
        input.give_up_after(20 * SECOND);
        c.screen();
        const uint64_t ms = pc::clock_ns() / pc::NS_PER_MS;
        EXPECT_GE(ms, 2000u); // it waited for the player
        EXPECT_LE(pc::headless_input_calls(), 3 * ms) << "input calls in " << ms << " ms";
    }
}

// A failed autosave is said once more at ENDE, for a few seconds or until a press: the press on
// ENDE itself, still held or just let go, is not that press.
TEST_F(Play, TheWordOnAFailedAutosaveAtEndeOutlastsThePressThatChoseEnde) {
    const struct {
        const char* what;
        bool another_press;
        uint64_t at_least, at_most;
    } cases[] = {{"the reading time", false, 4 * SECOND, 6 * SECOND},
                 {"a new press ends it", true, SECOND, 2 * SECOND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input = Input{};
        start_input();
        autosave_state = AutosaveState{};
        autosave_state.failed = true;
        // ENDE was chosen on this press (the menu read it); it is let go two frames later.
        pc::mouse_set_buttons(1);
        for (int ms = 0; ms < 100 && mouse_buttons() == 0; ++ms) pc::delay_ms(1);
        ASSERT_EQ(mouse_buttons(), 1);
        input.at(pc::clock_ns() + 2 * FRAME, [] { pc::mouse_set_buttons(0); });
        if (c.another_press) input.click(pc::clock_ns() + SECOND, 150, 100);
        input.give_up_after(pc::clock_ns() + 20 * SECOND);
        const uint64_t from = pc::clock_ns();
        autosave_report_at_exit(true);
        const uint64_t took = pc::clock_ns() - from;
        EXPECT_GE(took, c.at_least);
        EXPECT_LE(took, c.at_most);
    }
}

} // namespace
