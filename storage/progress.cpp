#include "storage/progress.h"

#include <cstdio>
#include <cstring>

#include "platform/machine/le_bytes.h"
#include "platform/machine/machine.h"

namespace {

constexpr uint8_t MAGIC[4] = {'Q', 'P', 'R', 'G'};
constexpr uint16_t VERSION = 1;
constexpr int FILE_BYTES = PROGRESS_HEADER_BYTES + PROGRESS_PLAYERS * PROGRESS_RECORD_BYTES;

// The file's image, read and written whole: a few kilobytes, kept out of the stack.
struct ProgressTable {
    std::array<uint8_t, FILE_BYTES> bytes{};
    int count = 0;
    std::array<char, 80> error{};
};
ProgressTable table;

uint8_t* record(int i) {
    return table.bytes.data() + PROGRESS_HEADER_BYTES + i * PROGRESS_RECORD_BYTES;
}

void set_error(const char* why) {
    std::snprintf(table.error.data(), table.error.size(), "%s", why);
}

enum class Read : uint8_t { Ok, Missing, Unreadable };

// A file that is not ours, or that cannot be read, is never replaced: it may hold the
// progress of every player of the folder.
Read read_table() {
    table.count = 0;
    if (!pc::file_exists(PROGRESS_FILE)) return Read::Missing;
    const pc::FileHandle file = pc::file_open_read(PROGRESS_FILE);
    if (file == pc::NO_FILE) {
        set_error(pc::file_error_text());
        return Read::Unreadable;
    }
    const uint32_t got = pc::file_read(file, table.bytes.data(), FILE_BYTES);
    const bool failed = pc::file_failed(file);
    pc::file_close(file);
    if (failed) {
        set_error(pc::file_error_text());
        return Read::Unreadable;
    }
    // An empty file holds no one's progress (nothing the game writes is empty).
    if (got == 0) return Read::Missing;
    if (got < PROGRESS_HEADER_BYTES || std::memcmp(table.bytes.data(), MAGIC, 4) != 0 ||
        le::get_u16(table.bytes.data() + 4) != VERSION) {
        set_error("not a progress file of this game");
        return Read::Unreadable;
    }
    int count = le::get_u16(table.bytes.data() + 6);
    const int whole = static_cast<int>((got - PROGRESS_HEADER_BYTES) / PROGRESS_RECORD_BYTES);
    if (count > whole) count = whole;
    if (count > PROGRESS_PLAYERS) count = PROGRESS_PLAYERS;
    table.count = count;
    // Names are copied with a bound wherever they are used; terminate them here too.
    for (int i = 0; i < count; ++i) record(i)[PLAYER_NAME_SIZE - 1] = 0;
    return Read::Ok;
}

int find(const char* name) {
    for (int i = 0; i < table.count; ++i)
        if (same_player(reinterpret_cast<const char*>(record(i)), name)) return i;
    return -1;
}

// Behind: a lower highest puzzle, or the same one with a lower total.
bool behind(const uint8_t* game_bytes, const uint8_t* stored) {
    const int16_t highest = le::get_i16(game_bytes + 2), stored_highest = le::get_i16(stored + 2);
    if (highest != stored_highest) return highest < stored_highest;
    return le::get_i32(game_bytes + 212) < le::get_i32(stored + 212);
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool same_player(const char* a, const char* b) {
    for (int i = 0; i < PLAYER_NAME_SIZE; ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

bool progress_resume(const char* name) {
    if (read_table() != Read::Ok) return false;
    const int at = find(name);
    if (at < 0) return false;
    progress_from_bytes(record(at) + PLAYER_NAME_SIZE, SAVED_GAME_BYTES);
    return true;
}

ProgressResult progress_store(const char* name) {
    if (read_table() == Read::Unreadable) return ProgressResult::Failed;
    uint8_t now[SAVED_GAME_BYTES];
    progress_to_bytes(now);
    int at = find(name);
    if (at >= 0 && behind(now, record(at) + PLAYER_NAME_SIZE)) return ProgressResult::KeptFurther;
    // The name moves to the front; a new one pushes the oldest out of a full table.
    if (at < 0) at = table.count < PROGRESS_PLAYERS ? table.count++ : PROGRESS_PLAYERS - 1;
    std::memmove(record(1), record(0), static_cast<size_t>(at) * PROGRESS_RECORD_BYTES);
    uint8_t* first = record(0);
    std::memset(first, 0, PLAYER_NAME_SIZE);
    copy_string(reinterpret_cast<char*>(first), PLAYER_NAME_SIZE, name);
    std::memcpy(first + PLAYER_NAME_SIZE, now, SAVED_GAME_BYTES);
    std::memcpy(table.bytes.data(), MAGIC, 4);
    le::put_u16(table.bytes.data() + 4, VERSION);
    le::put_u16(table.bytes.data() + 6, static_cast<uint16_t>(table.count));

    const pc::FileHandle file = pc::file_create(PROGRESS_FILE);
    if (file == pc::NO_FILE) {
        set_error(pc::file_error_text());
        return ProgressResult::Failed;
    }
    const auto size =
        static_cast<uint32_t>(PROGRESS_HEADER_BYTES + table.count * PROGRESS_RECORD_BYTES);
    pc::file_write(file, table.bytes.data(), size);
    if (!pc::file_close(file)) {
        set_error(pc::file_error_text());
        return ProgressResult::Failed;
    }
    return ProgressResult::Written;
}

int progress_names(PlayerName* names, int max) {
    if (read_table() != Read::Ok) return 0;
    int n = 0;
    for (; n < table.count && n < max; ++n)
        copy_string(names[n].data(), PLAYER_NAME_SIZE, reinterpret_cast<const char*>(record(n)));
    return n;
}

const char* progress_error() { return table.error.data(); }
