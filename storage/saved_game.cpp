#include "storage/saved_game.h"

#include <cstddef>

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

} // namespace

void save_game(const char* file_name) {
    const pc::FileHandle file = pc::file_create(file_name);
    if (file == pc::NO_FILE) return;
    // The machine layer keeps the old file when any write fails, so the results need no check.
    write_field(file, game.current_puzzle);
    write_field(file, game.highest_puzzle);
    pc::file_write(file, game.solved_flags.data(), SOLVED_FLAG_COUNT);
    write_field(file, game.score);
    write_field(file, game.last_score);
    write_field(file, game.total_score);
    pc::file_close(file);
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
