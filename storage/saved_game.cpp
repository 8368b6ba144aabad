#include "storage/saved_game.h"

#include <cstddef>
#include <cstring>

#include "core/state.h"
#include "platform/machine/le_bytes.h"
#include "platform/machine/machine.h"

namespace {

// Little-endian fields, one write or read each. A read that comes up short leaves the bytes
// it did not reach as they were, so each field starts from its current value.
template <typename T>
void write_field(pc::FileHandle file, T value) {
    uint8_t bytes[sizeof(T)];
    le::put(bytes, value);
    pc::file_write(file, bytes, sizeof(T));
}

template <typename T>
// Kept on purpose: a short file fills a field with the bytes it has (docs/quirks.md).
void read_field(pc::FileHandle file, T& value) {
    uint8_t bytes[sizeof(T)];
    le::put(bytes, value);
    pc::file_read(file, bytes, sizeof(T));
    value = le::get<T>(bytes);
}

constexpr int FLAGS_AT = 4, SCORE_AT = 204, LAST_SCORE_AT = 208, TOTAL_SCORE_AT = 212;

template <typename T>
void field_from(const uint8_t* in, int size, int at, T& value) {
    uint8_t bytes[sizeof(T)];
    le::put(bytes, value);
    const int have = size - at;
    if (have <= 0) return;
    std::memcpy(bytes, in + at,
                static_cast<size_t>(have < static_cast<int>(sizeof(T)) ? have : sizeof(T)));
    value = le::get<T>(bytes);
}

} // namespace

bool save_game(const char* file_name) {
    const pc::FileHandle file = pc::file_create(file_name);
    if (file == pc::NO_FILE) return false;
    // The machine layer keeps the old file when any write fails, and says so on close.
    write_field(file, game.current_puzzle);
    write_field(file, game.highest_puzzle);
    pc::file_write(file, game.solved_flags.data(), SOLVED_FLAG_COUNT);
    write_field(file, game.score);
    write_field(file, game.last_score);
    write_field(file, game.total_score);
    return pc::file_close(file);
}

void load_game(const char* file_name) {
    const pc::FileHandle file = pc::file_open_read(file_name);
    if (file == pc::NO_FILE) return;
    // Taken as stored: a short file fills the fields up to its end and leaves the rest. The
    // screens that use these values keep them inside their own tables.
    read_field(file, game.current_puzzle);
    read_field(file, game.highest_puzzle);
    pc::file_read(file, game.solved_flags.data(), SOLVED_FLAG_COUNT);
    read_field(file, game.score);
    read_field(file, game.last_score);
    read_field(file, game.total_score);
    pc::file_close(file);
}

void progress_to_bytes(uint8_t out[SAVED_GAME_BYTES]) {
    le::put(out, game.current_puzzle);
    le::put(out + 2, game.highest_puzzle);
    std::memcpy(out + FLAGS_AT, game.solved_flags.data(), SOLVED_FLAG_COUNT);
    le::put(out + SCORE_AT, game.score);
    le::put(out + LAST_SCORE_AT, game.last_score);
    le::put(out + TOTAL_SCORE_AT, game.total_score);
}

void progress_from_bytes(const uint8_t* in, int size) {
    field_from(in, size, 0, game.current_puzzle);
    field_from(in, size, 2, game.highest_puzzle);
    if (size > FLAGS_AT) {
        const int have = size - FLAGS_AT;
        std::memcpy(game.solved_flags.data(), in + FLAGS_AT,
                    static_cast<size_t>(have < SOLVED_FLAG_COUNT ? have : SOLVED_FLAG_COUNT));
    }
    field_from(in, size, SCORE_AT, game.score);
    field_from(in, size, LAST_SCORE_AT, game.last_score);
    field_from(in, size, TOTAL_SCORE_AT, game.total_score);
}
