#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "core/state.h"
#include "game/board.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "tests/support/game_fixture.h"

namespace {

class Board : public GameFixture {
  protected:
    void identity_board() {
        game.board.fill(-1);
        for (int c = 0; c < PIECE_COUNT; ++c)
            game.board[static_cast<size_t>(c)] = static_cast<int16_t>(c);
        game.held_piece = -1;
    }
    // Page 3 pixels tell where in the picture they come from; page 1 holds the empty cell.
    static void paint_picture() {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                page(3)[y * 320 + x] = static_cast<uint8_t>(1 + (y / 40) * 8 + x / 40);
        std::fill_n(page(1), 64000, uint8_t{200});
    }
};

TEST_F(Board, ClickRules) {
    struct Case {
        const char* what;
        int16_t cell_piece; // what lies in the clicked cell 5 before (-1 empty)
        int16_t held;       // the hand before
        int16_t cell_after, held_after;
        bool changed;
    };
    const Case cases[] = {
        {"pick up", 5, -1, -1, 5, true},
        {"swap", 5, 12, 12, 5, true},
        {"put down", -1, 12, 12, -1, true},
        {"empty cell, empty hand", -1, -1, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        identity_board();
        game.board[5] = c.cell_piece;
        game.held_piece = c.held;
        EXPECT_EQ(board_click(5), c.changed);
        EXPECT_EQ(game.board[5], c.cell_after);
        EXPECT_EQ(game.held_piece, c.held_after);
        // The rules themselves leave moves and score to the play loop.
        EXPECT_EQ(game.moves, 0);
    }
}

TEST_F(Board, PickUpAndPutDownElsewhereIsTwoChangesAndRestoresCount) {
    identity_board();
    ASSERT_TRUE(count_correct());
    EXPECT_EQ(game.correct_count, 40);
    EXPECT_EQ(game.correct_colour, 226);

    // Picking up a piece from its own cell: one fewer in place, shown as below the best.
    ASSERT_TRUE(board_click(9));
    EXPECT_FALSE(count_correct());
    EXPECT_EQ(game.correct_count, 39);
    EXPECT_EQ(game.correct_colour, 236);
    // Swapping it into cell 10 carries piece 10 in the hand: two cells wrong now.
    ASSERT_TRUE(board_click(10));
    EXPECT_EQ(game.held_piece, 10);
    EXPECT_FALSE(count_correct());
    EXPECT_EQ(game.correct_count, 38);
    // Piece 10 down into the empty cell 9, piece 9 up again, home by a swap, 10 down.
    ASSERT_TRUE(board_click(9));
    ASSERT_TRUE(board_click(10));
    EXPECT_EQ(game.held_piece, 9);
    ASSERT_TRUE(board_click(9));
    EXPECT_EQ(game.held_piece, 10);
    // 39 in place and a piece in the hand: never whole while the hand holds a piece.
    EXPECT_FALSE(count_correct());
    EXPECT_EQ(game.correct_count, 39);
    ASSERT_TRUE(board_click(10));
    EXPECT_EQ(game.held_piece, -1);
    EXPECT_TRUE(count_correct());
    EXPECT_EQ(game.correct_colour, 255); // equals the best again
    EXPECT_EQ(game.best_correct, 40);
}

TEST_F(Board, CountColourFollowsTheBest) {
    // Two pieces in place after a "shuffle": the first count is a new best.
    identity_board();
    std::swap(game.board[0], game.board[1]);
    for (int c = 2; c < 38; c += 2)
        std::swap(game.board[static_cast<size_t>(c)], game.board[static_cast<size_t>(c + 1)]);
    EXPECT_FALSE(count_correct());
    EXPECT_EQ(game.correct_count, 2);
    EXPECT_EQ(game.best_correct, 2);
    EXPECT_EQ(game.correct_colour, 226);
    // Nothing in place at the start: 255, not 226.
    game.best_correct = 0;
    std::swap(game.board[38], game.board[39]);
    EXPECT_FALSE(count_correct());
    EXPECT_EQ(game.correct_count, 0);
    EXPECT_EQ(game.correct_colour, 255);
    // A swap that brings piece 1 home is a new best; losing it again drops below.
    std::swap(game.board[0], game.board[1]);
    count_correct();
    EXPECT_EQ(game.correct_count, 2);
    EXPECT_EQ(game.correct_colour, 226);
    std::swap(game.board[0], game.board[1]);
    count_correct();
    EXPECT_EQ(game.correct_colour, 236);
    EXPECT_EQ(game.best_correct, 2);
}

TEST_F(Board, ShuffleMakesAPermutationAndClearsTheReserve) {
    for (uint32_t seed : {1u, 2u, 77u, 65535u}) {
        pc::random_seed(seed);
        game.board.fill(7);
        shuffle_board();
        std::array<int16_t, 40> sorted{};
        std::copy_n(game.board.begin(), 40, sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(sorted[static_cast<size_t>(i)], i) << "seed " << seed;
        for (size_t i = 40; i < game.board.size(); ++i) ASSERT_EQ(game.board[i], -1);
    }
}

TEST_F(Board, CellUnderThePointer) {
    struct Case {
        int16_t x, y, cell;
    };
    const Case cases[] = {{0, 0, 0},   {35, 35, 0},  {36, 0, 1},     {0, 36, 8},    {276, 0, 7},
                          {308, 0, 7}, {0, 189, 32}, {308, 189, 39}, {155, 75, 11}, {156, 76, 20}};
    for (const Case& c : cases) EXPECT_EQ(cell_at(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST_F(Board, HeldPieceIsCutAtTheRightAndBottomEdges) {
    paint_picture();
    game.held_piece = 13; // column 5, row 1: pixel value 14
    struct Case {
        int16_t x, y;
        int w, h;
    };
    const Case cases[] = {{100, 50, 40, 40},  {280, 160, 40, 40}, {308, 50, 12, 40},
                          {100, 189, 40, 11}, {308, 189, 12, 11}, {319, 199, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::fill_n(page(5), 64000, uint8_t{0});
        draw_held_piece(c.x, c.y);
        int drawn = 0;
        for (int i = 0; i < 64000; ++i) drawn += page(5)[i] != 0;
        EXPECT_EQ(drawn, c.w * c.h);
        EXPECT_EQ(at(5, c.x, c.y), 14);
        EXPECT_EQ(at(5, c.x + c.w - 1, c.y + c.h - 1), 14);
    }
}

TEST_F(Board, DrawBoardTakesPiecesAndTheEmptyCellTexture) {
    paint_picture();
    identity_board();
    std::swap(game.board[0], game.board[39]);
    game.board[20] = -1;
    draw_board();
    EXPECT_EQ(at(4, 10, 10), 40);    // piece 39 in cell 0
    EXPECT_EQ(at(4, 310, 190), 1);   // piece 0 in cell 39
    EXPECT_EQ(at(4, 170, 100), 200); // the empty cell's texture from the sprite sheet
    EXPECT_EQ(at(4, 90, 50), 11);    // cell 10 holds its own piece
}

TEST_F(Board, GridLinesFrameEveryCellAndTheScreen) {
    paint_picture();
    identity_board();
    game.show_grid_lines = 0;
    draw_board();
    int white = 0;
    for (int i = 0; i < 64000; ++i) white += page(4)[i] == 255;
    EXPECT_EQ(white, 0);

    game.show_grid_lines = 1;
    draw_board();
    for (int y = 0; y < 200; ++y) {
        for (int x : {0, 40, 80, 120, 160, 200, 240, 280, 319})
            ASSERT_EQ(at(4, x, y), 255) << x << "," << y;
    }
    for (int x = 0; x < 320; ++x) {
        for (int y : {0, 40, 80, 120, 160, 199}) ASSERT_EQ(at(4, x, y), 255) << x << "," << y;
    }
    // Inside the cells the picture stays, also next to the lines.
    EXPECT_EQ(at(4, 1, 1), 1);
    EXPECT_EQ(at(4, 318, 198), 40);
    EXPECT_EQ(at(4, 39, 39), 1);
}

} // namespace
