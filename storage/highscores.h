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

// A table file that exists but could not be read: it is never written over, since that would
// lose every entry in it.
struct UnreadableTable {
    bool set = false;
    std::array<char, 13> name{};
    std::array<char, 64> why{};
};

struct HighscoreState {
    HighscoreTable puzzle_highscores{};
    HighscoreTable total_highscores{};
    int16_t highscores_changed = 0;
    UnreadableTable puzzle_unreadable{};
    UnreadableTable total_unreadable{};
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

// The exchange sort that places a new result from slot 0; sets highscores_changed.
void sort_highscores(HighscoreTable& table);
// A name copied as a string, up to and with its zero, never more than the 21 bytes of a slot.
void copy_name(char* out, const char* in);
// A slot's name as a terminated text, also when the file gave it no zero.
void name_to_text(const HighscoreEntry& entry, char out[HIGHSCORE_NAME_SIZE + 1]);
// A stored time as the whole number the screens show; a time that is no number or does not
// fit is clamped first, as converting it would be undefined.
int32_t time_to_int(double time);
