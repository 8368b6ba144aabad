// The game's whole state: the program-wide variables that the menu, the play loop, the
// overlays, the saved games and the highscore tables read and write directly.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int PIECE_SIZE = 40;
inline constexpr int GRID_COLUMNS = 8;
inline constexpr int GRID_ROWS = 5;
inline constexpr int PIECE_COUNT = 40;
inline constexpr int LAST_PUZZLE = 40;
inline constexpr int32_t START_SCORE = 25000;
inline constexpr int32_t PUZZLE_BONUS = 1000;
inline constexpr int32_t MOVE_COST = 10;
inline constexpr int32_t TIME_COST = 25;
inline constexpr int TIME_UNIT_FRAMES = 41;
inline constexpr int SOLVED_FLAG_COUNT = 200;
inline constexpr int BOARD_RESERVED = 200;
inline constexpr int TEXT_BUFFER_SIZE = 76;
inline constexpr int PLAYER_NAME_SIZE = 21;

struct CellOrigin {
    int16_t x = 0;
    int16_t y = 0;
};

struct GameState {
    // Progress (what a saved game stores, in this order)
    int16_t current_puzzle = 0;
    int16_t highest_puzzle = 0;
    std::array<uint8_t, SOLVED_FLAG_COUNT> solved_flags{};
    int32_t score = 0;
    int32_t last_score = 0;
    int32_t total_score = 0;

    // Counters of the puzzle in play
    int16_t moves = 0;
    int16_t hints_used = 0;
    int32_t time_units = 0;
    int32_t frame_counter = 0;
    int16_t correct_count = 0;
    int16_t best_correct = 0;
    uint8_t correct_colour = 0;

    // The board
    std::array<int16_t, BOARD_RESERVED> board{};
    int16_t held_piece = 0;

    // Settings
    int16_t show_counters = 0;
    uint8_t show_score = 1;
    uint8_t show_grid_lines = 0;

    // Menu
    uint8_t arrow_flash = 0;
    uint8_t arrow_flash_timer = 0;
    std::array<char, PLAYER_NAME_SIZE> player_name{};

    // Puzzle picture selection
    std::array<char, 8> archive_name{};
    uint8_t archive_record = 0;
    uint8_t archive_number = 0;

    // Scratch text for labels with numbers, file names and the editors' results
    std::array<char, TEXT_BUFFER_SIZE> text_buffer{};
};
extern GameState game;

// Top-left pixel of cell k.
CellOrigin cell_origin(int k);

void new_game();

// text_buffer helpers: label and decimal number, bounded by the buffer.
void compose_label_number(const char* label, int32_t value);
// Bounded copy of a zero-terminated string into a fixed buffer (always terminated).
void copy_string(char* out, int size, const char* in);
