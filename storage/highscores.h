// The highscore tables: one per puzzle ("PUZH." and its number) and one over all puzzles
// ("PUZHIGH.DAT"), eight entries each, slot 0 the entry slot.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int HIGHSCORE_NAME_SIZE = 21;
inline constexpr int HIGHSCORE_ENTRY_BYTES = 35;
inline constexpr int HIGHSCORE_SLOTS = 8;
inline constexpr int HIGHSCORE_TABLE_BYTES = HIGHSCORE_ENTRY_BYTES * HIGHSCORE_SLOTS; // 280

struct HighscoreEntry {
    std::array<char, HIGHSCORE_NAME_SIZE> name{};
    int32_t score = 0;
    double time = 0.0;
    uint16_t count = 0;
};
using HighscoreTable = std::array<HighscoreEntry, HIGHSCORE_SLOTS>;

struct HighscoreState {
    HighscoreTable puzzle_highscores{};
    HighscoreTable total_highscores{};
    int16_t highscores_changed = 0;
};
extern HighscoreState highscores;

int16_t load_puzzle_highscores();
int16_t save_puzzle_highscores();
int16_t load_total_highscores();
int16_t save_total_highscores();
void reset_puzzle_highscores();
void reset_total_highscores();
void insert_puzzle_highscore();
void insert_total_highscore();
void refresh_puzzle_highscores();
void refresh_total_highscores();
