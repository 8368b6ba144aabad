/*
 * Keeps a puzzle table and a total table of eight results in memory and moves them to and from
 * their files. A refresh loads the table, or fills in defaults when the load returns -1, then puts
 * the game's current result into slot 0, sorts, and saves only when the sort moved something.
 * Scores rise with the slot, so slot 0 holds the lowest and gives way to the next result. A load
 * also sets or clears the unreadable mark that a later save checks.
 */
#include "storage/highscores.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "platform/machine/le_bytes.h"
#include "platform/machine/machine.h"

HighscoreState highscores;

namespace {

using TableImage = std::array<uint8_t, HIGHSCORE_TABLE_BYTES>;

// An entry is packed in the file without gaps: the name takes bytes 0 to 20, the score 21 to 24,
// the time 25 to 32 and the count 33 and 34. The struct in memory may be padded, so fields are
// copied one by one.
constexpr int NAME_OFFSET = 0;
constexpr int SCORE_OFFSET = 21;
constexpr int TIME_OFFSET = 25;
constexpr int COUNT_OFFSET = 33;

constexpr const char* TOTAL_FILE = "PUZHIGH.DAT";
constexpr const char* DEFAULT_NAME = "ZENTORIKA";

void encode(const HighscoreTable& table, TableImage& image) {
    for (int slot = 0; slot < HIGHSCORE_SLOTS; ++slot) {
        const HighscoreEntry& e = table[static_cast<std::size_t>(slot)];
        uint8_t* p = image.data() + slot * HIGHSCORE_ENTRY_BYTES;
        std::memcpy(p + NAME_OFFSET, e.name.data(), HIGHSCORE_NAME_SIZE);
        le::put_i32(p + SCORE_OFFSET, e.score);
        le::put_f64(p + TIME_OFFSET, e.time);
        le::put_u16(p + COUNT_OFFSET, e.count);
    }
}

void decode(const TableImage& image, HighscoreTable& table) {
    for (int slot = 0; slot < HIGHSCORE_SLOTS; ++slot) {
        HighscoreEntry& e = table[static_cast<std::size_t>(slot)];
        const uint8_t* p = image.data() + slot * HIGHSCORE_ENTRY_BYTES;
        std::memcpy(e.name.data(), p + NAME_OFFSET, HIGHSCORE_NAME_SIZE);
        e.score = le::get_i32(p + SCORE_OFFSET);
        e.time = le::get_f64(p + TIME_OFFSET);
        e.count = le::get_u16(p + COUNT_OFFSET);
    }
}

// "PUZH." and the puzzle number, composed in text_buffer as the game always did.
const char* puzzle_file_name() {
    // The name lives in the shared text_buffer, so it must be used before other text is composed
    // there.
    compose_label_number("PUZH.", game.current_puzzle);
    return game.text_buffer.data();
}

void copy_text(char* out, std::size_t size, const char* in) { std::snprintf(out, size, "%s", in); }

// Only a file that does not exist is missing. One that exists and cannot be opened or read
// (no permission, a bad disk) is marked, so that no result replaces it with a fresh table.
int16_t load_table(const char* file_name, HighscoreTable& table, UnreadableTable& unreadable) {
    // The mark of an earlier load goes first, or it would still block saves after a good read.
    unreadable = UnreadableTable{};
    if (!pc::file_exists(file_name)) return -1;
    const pc::FileHandle file = pc::file_open_read(file_name);
    bool failed = file == pc::NO_FILE;
    // A short file overwrites only the beginning; the rest of the table keeps its contents.
    TableImage image{};
    if (!failed) {
        // The current entries fill the image before the read: a 70-byte file then replaces slots 0
        // and 1, and slots 2 to 7 decode to what they were.
        encode(table, image);
        pc::file_read(file, image.data(), HIGHSCORE_TABLE_BYTES);
        failed = pc::file_failed(file);
        pc::file_close(file);
    }
    if (failed) {
        unreadable.set = true;
        copy_text(unreadable.name.data(), unreadable.name.size(), file_name);
        copy_text(unreadable.why.data(), unreadable.why.size(), pc::file_error_text());
        return -1;
    }
    decode(image, table);
    return 0;
}

int16_t save_table(const char* file_name, const HighscoreTable& table,
                   const UnreadableTable& unreadable) {
    // The names are compared because the mark belongs to one file, while the puzzle table's file
    // changes with current_puzzle.
    if (unreadable.set && std::strcmp(unreadable.name.data(), file_name) == 0) {
        std::fprintf(stderr,
                     "quadrello: %s is not written: it could not be read (%s), and writing it "
                     "would lose its entries\n",
                     file_name, unreadable.why.data());
        return -1;
    }
    const pc::FileHandle file = pc::file_create(file_name);
    if (file == pc::NO_FILE) return -1;
    TableImage image{};
    encode(table, image);
    pc::file_write(file, image.data(), HIGHSCORE_TABLE_BYTES);
    pc::file_close(file);
    return 0;
}

// Scores run from 2000 in slot 0 to 9000 in slot 7, already in the order sort_highscores keeps.
void reset_table(HighscoreTable& table, uint16_t count) {
    for (int slot = 0; slot < HIGHSCORE_SLOTS; ++slot) {
        HighscoreEntry& e = table[static_cast<std::size_t>(slot)];
        // Only the letters and their zero: the rest of the name field keeps what it held.
        std::memcpy(e.name.data(), DEFAULT_NAME, std::strlen(DEFAULT_NAME) + 1);
        e.score = 2000 + 1000 * slot;
        e.time = 0.0;
        e.count = count;
    }
}

void set_entry(HighscoreEntry& e, int32_t score, uint16_t count, double time) {
    copy_name(e.name.data(), game.player_name.data());
    e.score = score;
    e.count = count;
    e.time = time;
}

} // namespace

// A name of 21 characters without a zero fills the field and stays unterminated; name_to_text adds
// a zero in its extra byte.
void copy_name(char* out, const char* in) {
    for (int i = 0; i < HIGHSCORE_NAME_SIZE; ++i) {
        out[i] = in[i];
        if (in[i] == 0) break;
    }
}

void name_to_text(const HighscoreEntry& entry, char out[HIGHSCORE_NAME_SIZE + 1]) {
    std::memcpy(out, entry.name.data(), HIGHSCORE_NAME_SIZE);
    out[HIGHSCORE_NAME_SIZE] = 0;
}

int32_t time_to_int(double time) {
    // Infinities become 0 like NaN, not a limit. Values in range lose their fraction toward zero,
    // so 12.9 gives 12.
    if (!std::isfinite(time)) return 0;
    if (time >= 2147483647.0) return INT32_MAX;
    if (time <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(time);
}

void sort_highscores(HighscoreTable& table) {
    // The flag describes the latest sort of either table, so it must be read before the next one.
    highscores.highscores_changed = 0;
    int i = 0;
    while (i < HIGHSCORE_SLOTS - 1) {
        HighscoreEntry& a = table[static_cast<std::size_t>(i)];
        HighscoreEntry& b = table[static_cast<std::size_t>(i + 1)];
        // Equal scores do not swap, which lets the loop end and leaves a new result below an older
        // equal one. In the default table, 5500 in slot 0 passes 3000, 4000 and 5000 and stops in
        // slot 3.
        if (a.score > b.score) {
            // Kept on purpose: names move as strings (docs/quirks.md).
            // Names move as strings: the bytes after each terminator stay with their slot.
            HighscoreEntry held = a;
            a.score = b.score;
            a.count = b.count;
            a.time = b.time;
            copy_name(a.name.data(), b.name.data());
            b.score = held.score;
            b.count = held.count;
            b.time = held.time;
            copy_name(b.name.data(), held.name.data());
            highscores.highscores_changed = 1;
            i = 0;
            continue;
        }
        ++i;
    }
}

int16_t load_puzzle_highscores() {
    return load_table(puzzle_file_name(), highscores.puzzle_highscores,
                      highscores.puzzle_unreadable);
}
int16_t save_puzzle_highscores() {
    return save_table(puzzle_file_name(), highscores.puzzle_highscores,
                      highscores.puzzle_unreadable);
}
int16_t load_total_highscores() {
    return load_table(TOTAL_FILE, highscores.total_highscores, highscores.total_unreadable);
}
int16_t save_total_highscores() {
    return save_table(TOTAL_FILE, highscores.total_highscores, highscores.total_unreadable);
}

void reset_puzzle_highscores() { reset_table(highscores.puzzle_highscores, 0); }
void reset_total_highscores() { reset_table(highscores.total_highscores, 1); }

// The count field holds the moves here, but the puzzle number in the total table.
void insert_puzzle_highscore() {
    // Kept on purpose: the entry in slot 0 is overwritten, whatever its score (docs/quirks.md).
    set_entry(highscores.puzzle_highscores[0], game.score, static_cast<uint16_t>(game.moves),
              static_cast<double>(game.time_units));
    sort_highscores(highscores.puzzle_highscores);
    // A result that stays in slot 0 moves nothing, so it is kept in memory but not written.
    if (highscores.highscores_changed == 1) save_puzzle_highscores();
}

void insert_total_highscore() {
    set_entry(highscores.total_highscores[0], game.total_score,
              static_cast<uint16_t>(game.current_puzzle), 0.0);
    sort_highscores(highscores.total_highscores);
    if (highscores.highscores_changed == 1) save_total_highscores();
}

// Kept on purpose: a refresh writes a zero result into slot 0 (docs/quirks.md).
void refresh_puzzle_highscores() {
    // A missing and an unreadable file both give -1; after an unreadable one the defaults stay in
    // memory, since save_table refuses that file.
    if (load_puzzle_highscores() == -1) reset_puzzle_highscores();
    insert_puzzle_highscore();
}

void refresh_total_highscores() {
    if (load_total_highscores() == -1) reset_total_highscores();
    insert_total_highscore();
}
