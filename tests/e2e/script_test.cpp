/*
 * Replays the robot's solver against a small model of the hand rules kept here, so its clicks are
 * judged by the board they leave, not by their number or order. The script parser is checked by
 * its summed waits, the button mask and the lines it must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "tools/robot/script.h"

namespace {

// Applies the board's hand rules to a list of clicked cells.
void play(std::vector<int16_t>& board, int16_t& held, const std::vector<int>& clicks) {
    // -1 marks an empty cell as well as an empty hand; when both are empty no branch applies and
    // the click changes nothing.
    for (int c : clicks) {
        int16_t& cell = board[static_cast<size_t>(c)];
        if (cell >= 0 && held < 0) {
            held = cell;
            cell = -1;
        } else if (cell >= 0) {
            std::swap(cell, held);
        } else if (held >= 0) {
            cell = held;
            held = -1;
        }
    }
}

TEST(RobotScript, SolveRestoresAnyBoardAndEndsWithAnEmptyHand) {
    uint32_t seed = 99;
    for (int round = 0; round < 50; ++round) {
        std::vector<int16_t> board(40);
        std::iota(board.begin(), board.end(), 0);
        // The seed runs on from round to round but starts fixed, so a failing round can be
        // repeated.
        for (int i = 39; i > 0; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(board[static_cast<size_t>(i)], board[(seed >> 16) % (i + 1)]);
        }
        int16_t held = -1;
        if (round % 3 == 0) { // a piece already in the hand
            held = board[5];
            // The piece moves rather than being copied: all 40 still exist once, 39 on the board
            // and one in the hand.
            board[5] = -1;
        }
        const auto clicks = robot::solve_clicks(board.data(), 40, held);
        play(board, held, clicks);
        EXPECT_EQ(held, -1);
        for (int c = 0; c < 40; ++c) ASSERT_EQ(board[static_cast<size_t>(c)], c) << round;
    }
}

TEST(RobotScript, ClicksAndKeysTakeFramesAndLinesAreChecked) {
    std::vector<robot::Action> a;
    std::string error;
    ASSERT_TRUE(robot::parse_script("# comment\nclick 10 20 right\nkey enter\ntype ab\nwait 5\n", a,
                                    error));
    uint64_t total = 0;
    for (const auto& x : a)
        if (x.kind == robot::ActionKind::Wait) total += x.ns;
    // Click: 4 frames (press two, release two; the pointer settles first where the robot does
    // so), key and two typed characters: 2 frames each, plus 5 ms.
    EXPECT_GE(total, 10 * robot::FRAME_NS + 5'000'000);
    // 4 + 2 + 2 * 2 makes the 10 frames; the eleventh leaves room for the settling pointer.
    EXPECT_LE(total, 11 * robot::FRAME_NS + 5'000'000);
    const bool right = std::any_of(a.begin(), a.end(), [](const robot::Action& x) {
        return x.kind == robot::ActionKind::Buttons && x.buttons == 2;
    });
    EXPECT_TRUE(right);
    for (const char* bad :
         {"wait", "wait -1", "click 1", "key nosuchkey", "down middle", "page 9 x.png"}) {
        std::vector<robot::Action> b;
        EXPECT_FALSE(robot::parse_script(bad, b, error)) << bad;
    }
}

} // namespace
