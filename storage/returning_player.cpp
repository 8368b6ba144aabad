/*
 * Carries the intro flag and the last typed name between returning_player and one fixed-size
 * record. Loading starts from the defaults and takes nothing from a record that is short or lacks
 * the magic; saving packs the same layout from the current state.
 */
#include "storage/returning_player.h"

#include <cstring>

#include "platform/machine/machine.h"

ReturningPlayerState returning_player;

namespace {

constexpr char MAGIC[4] = {'Q', 'R', 'P', '1'};
constexpr uint8_t INTRO_SEEN = 1;

// What the line editor's filter lets through: digits, upper-case letters, "_" and "`".
bool typable(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || c == '`';
}

} // namespace

bool typable_name(const char* name) {
    // The bounded length comes first: a field with no zero in its 13 bytes gives 13 and is
    // refused, so the strlen after a successful check stays inside the field.
    const size_t length = strnlen(name, RETURNING_NAME_BYTES);
    if (length == 0 || length >= RETURNING_NAME_BYTES) return false;
    for (size_t i = 0; i < length; ++i)
        if (!typable(name[i])) return false;
    return true;
}

void returning_player_load() {
    returning_player = ReturningPlayerState{};
    const pc::FileHandle file = pc::file_open_read(RETURNING_FILE_NAME);
    if (file == pc::NO_FILE) return;
    uint8_t bytes[RETURNING_FILE_BYTES] = {};
    const uint32_t got = pc::file_read(file, bytes, RETURNING_FILE_BYTES);
    pc::file_close(file);
    if (got != RETURNING_FILE_BYTES || std::memcmp(bytes, MAGIC, 4) != 0) return;
    const char* name = reinterpret_cast<const char*>(bytes + 5);
    // Taken before the name is checked, so a refused name does not clear the flag.
    returning_player.intro_seen = (bytes[4] & INTRO_SEEN) != 0;
    // Anything but a name the entry could have typed is no name.
    if (typable_name(name)) std::memcpy(returning_player.last_name.data(), name, strlen(name));
}

bool returning_player_save() {
    uint8_t bytes[RETURNING_FILE_BYTES] = {};
    std::memcpy(bytes, MAGIC, 4);
    bytes[4] = returning_player.intro_seen ? INTRO_SEEN : 0;
    // At most 12 characters are copied, so the last byte keeps its zero.
    const size_t length = strnlen(returning_player.last_name.data(), RETURNING_NAME_BYTES - 1);
    std::memcpy(bytes + 5, returning_player.last_name.data(), length);
    const pc::FileHandle file = pc::file_create(RETURNING_FILE_NAME);
    if (file == pc::NO_FILE) return false;
    const bool written = pc::file_write(file, bytes, RETURNING_FILE_BYTES) == RETURNING_FILE_BYTES;
    pc::file_close(file);
    return written;
}
