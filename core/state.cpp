/*
 * Holds the one shared GameState and the helpers that reset it, place board cells and build its
 * scratch text.
 */
#include "core/state.h"

#include <cstring>

#include "core/font.h"
#include "core/ui_colours.h"

GameState game;

// Cells count row by row: k = 13 is column 5, row 1, so its origin is (200, 40).
CellOrigin cell_origin(int k) {
    return CellOrigin{static_cast<int16_t>(PIECE_SIZE * (k % GRID_COLUMNS)),
                      static_cast<int16_t>(PIECE_SIZE * (k / GRID_COLUMNS))};
}

void new_game() {
    game.current_puzzle = 1;
    game.highest_puzzle = 1;
    game.archive_number = 0;
    game.archive_record = 0;
    game.show_score = 1;
    game.show_counters = 1;
    game.solved_flags.fill(0);
    game.total_score = 0;
    game.score = 0;
    game.time_units = 0;
    game.best_correct = 0;
    game.correct_colour = ui::WHITE;
    copy_string(game.archive_name.data(), static_cast<int>(game.archive_name.size()), "PUZ.001");
}

void copy_string(char* out, int size, const char* in) {
    if (size <= 0) return;
    int i = 0;
    for (; i < size - 1 && in[i]; ++i) out[i] = in[i];
    out[i] = 0;
}

// The label fills at most 75 characters, so at least one byte is left for the digits' zero; digits
// that do not fit are cut off.
void compose_label_number(const char* label, int32_t value) {
    char digits[DECIMAL_TEXT_SIZE];
    format_decimal(value, digits);
    char* buffer = game.text_buffer.data();
    copy_string(buffer, TEXT_BUFFER_SIZE, label);
    const auto used = static_cast<int>(std::strlen(buffer));
    copy_string(buffer + used, TEXT_BUFFER_SIZE - used, digits);
}
