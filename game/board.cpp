/*
 * Keeps the puzzle as an array that gives the piece lying in each cell, with -1 for an empty cell
 * and the same mark for an empty hand. Piece n belongs in cell n, which is both where its part of
 * the picture is cut from and what the count of correct pieces checks. The board is composed on
 * the background page, while the held piece and the pointer go onto the frame page, the pointer
 * last so that it stays visible. Clicks only move pieces between a cell and the hand, so none is
 * lost or doubled.
 */
#include "game/board.h"

#include <cstddef>

#include "core/frame.h"
#include "core/notice.h"
#include "core/state.h"
#include "core/ui_colours.h"
#include "graphics/blit.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"
#include "sound/music.h"

namespace {

constexpr uint8_t GRID_COLOUR = ui::WHITE;
constexpr int16_t LAST_X = PAGE_WIDTH - 1, LAST_Y = PAGE_HEIGHT - 1;

bool on_board(int16_t piece) {
    for (int c = 0; c < PIECE_COUNT; ++c)
        if (game.board[static_cast<std::size_t>(c)] == piece) return true;
    return false;
}

} // namespace

void shuffle_board() {
    // Old pieces must go first, or on_board would find every number taken and the draw below would
    // never end. The hand is not touched: a piece still held would then exist twice.
    game.board.fill(-1);
    for (int i = 0; i < PIECE_COUNT; ++i) {
        int16_t b = 0;
        do {
            const int32_t r = pc::random_next();
            // Multiplied before dividing, since r / RANDOM_RANGE alone would round down to 0. A
            // number already placed is drawn again, so each piece lands exactly once.
            b = static_cast<int16_t>(r * PIECE_COUNT / pc::RANDOM_RANGE);
        } while (on_board(b));
        game.board[static_cast<std::size_t>(i)] = b;
    }
}

void draw_board() {
    music_tick();
    for (int c = 0; c < PIECE_COUNT; ++c) {
        const CellOrigin to = cell_origin(c);
        const int16_t piece = game.board[static_cast<std::size_t>(c)];
        if (piece < 0) {
            blit_rect(SPRITE_PAGE, sprite_sheet::EMPTY_CELL_X, sprite_sheet::EMPTY_CELL_Y,
                      PIECE_SIZE, PIECE_SIZE, BACKGROUND_PAGE, to.x, to.y);
        } else {
            // Pieces beyond 39 cannot arise; the modulo keeps a stray value on the picture.
            const CellOrigin from = cell_origin(piece % PIECE_COUNT);
            blit_rect(PICTURE_PAGE, from.x, from.y, PIECE_SIZE, PIECE_SIZE, BACKGROUND_PAGE, to.x,
                      to.y);
        }
    }
    if (game.show_grid_lines != 1) return;
    uint8_t* page = page_memory(BACKGROUND_PAGE);
    // A line at each cell's left and top edge, and the screen's last column and row close it.
    for (int16_t x = 0; x < GRID_COLUMNS * PIECE_SIZE; x = static_cast<int16_t>(x + PIECE_SIZE))
        draw_line(x, 0, x, LAST_Y, GRID_COLOUR, page);
    draw_line(LAST_X, 0, LAST_X, LAST_Y, GRID_COLOUR, page);
    for (int16_t y = 0; y < GRID_ROWS * PIECE_SIZE; y = static_cast<int16_t>(y + PIECE_SIZE))
        draw_line(0, y, LAST_X, y, GRID_COLOUR, page);
    draw_line(0, LAST_Y, LAST_X, LAST_Y, GRID_COLOUR, page);
}

int16_t cell_at(int16_t x, int16_t y) {
    // The hot spot is added before the division: x = PIECE_SIZE - 5 still gives column 0, x =
    // PIECE_SIZE - 4 gives column 1. The result is not checked here; board_click refuses a cell
    // out of range.
    return static_cast<int16_t>((y + BOARD_HOT_SPOT) / PIECE_SIZE * GRID_COLUMNS +
                                (x + BOARD_HOT_SPOT) / PIECE_SIZE);
}

void draw_board_pointer(int16_t x, int16_t y) {
    const auto tip_x = static_cast<int16_t>(x + BOARD_HOT_SPOT);
    const auto tip_y = static_cast<int16_t>(y + BOARD_HOT_SPOT);
    // Cut at the screen's edges (a copy past the right edge would come in on the left).
    const auto w =
        static_cast<int16_t>(tip_x + POINTER_SIZE > PAGE_WIDTH ? PAGE_WIDTH - tip_x : POINTER_SIZE);
    const auto h = static_cast<int16_t>(tip_y + POINTER_SIZE > PAGE_HEIGHT ? PAGE_HEIGHT - tip_y
                                                                           : POINTER_SIZE);
    // Drawn before the pointer, so that a notice cannot cover it.
    notice_draw();
    blit_rect_transparent(SPRITE_PAGE, POINTER_X, POINTER_Y, w, h, FRAME_PAGE, tip_x, tip_y);
}

bool board_click(int16_t cell) {
    if (cell < 0 || cell >= PIECE_COUNT) return false;
    // A reference: the assignments below change the board itself, which is why the swap saves the
    // old piece first.
    int16_t& here = game.board[static_cast<std::size_t>(cell)];
    if (here >= 0 && game.held_piece == -1) {
        game.held_piece = here;
        here = -1;
        return true;
    }
    if (here >= 0 && game.held_piece != -1) {
        const int16_t taken = here;
        here = game.held_piece;
        game.held_piece = taken;
        return true;
    }
    if (here < 0 && game.held_piece != -1) {
        here = game.held_piece;
        game.held_piece = -1;
        return true;
    }
    // An empty cell clicked with an empty hand: nothing has changed.
    return false;
}

void draw_held_piece(int16_t x, int16_t y) {
    int16_t w = PIECE_SIZE;
    int16_t h = PIECE_SIZE;
    if (x + PIECE_SIZE > LAST_X) {
        w = static_cast<int16_t>(PAGE_WIDTH - x);
        // At least one pixel is left, so the blit never gets a zero or negative width.
        if (w < 1) w = 1;
    }
    if (y + PIECE_SIZE > LAST_Y) {
        h = static_cast<int16_t>(PAGE_HEIGHT - y);
        if (h < 1) h = 1;
    }
    // Call this only with a piece in the hand: -1 % PIECE_COUNT stays -1 and names no cell.
    const CellOrigin from = cell_origin(game.held_piece % PIECE_COUNT);
    blit_rect(PICTURE_PAGE, from.x, from.y, w, h, FRAME_PAGE, x, y);
}

bool count_correct() {
    int16_t count = 0;
    for (int c = 0; c < PIECE_COUNT; ++c)
        if (game.board[static_cast<std::size_t>(c)] == c) ++count;
    // A held piece counts nowhere, so the board is complete only once the last one is put down.
    // With a best of 10, a count of 9 warns, 10 is white, and 12 is green and becomes the new
    // best; counting 12 again turns it white.
    game.correct_count = count;
    if (count < game.best_correct) {
        game.correct_colour = ui::WARN;
    } else if (count == game.best_correct) {
        game.correct_colour = ui::WHITE;
    } else {
        game.best_correct = count;
        game.correct_colour = ui::GREEN;
    }
    return count == PIECE_COUNT;
}
