#include "storage/archive.h"

#include "core/state.h"
#include "graphics/pages.h"
#include "platform/machine/machine.h"

namespace {

constexpr uint32_t PALETTE_BYTES = 768;

void select(const char* name, uint8_t record) {
    copy_string(game.archive_name.data(), static_cast<int>(game.archive_name.size()), name);
    game.archive_record = record;
}

} // namespace

uint8_t select_puzzle_archive(int16_t puzzle) {
    if (puzzle < 20) {
        // Puzzle 0 and below wrap to high record numbers, which the loader lowers to the last.
        select("PUZ.001", static_cast<uint8_t>(puzzle - 1));
        return 0;
    }
    if (puzzle < 40) {
        select("PUZ.002", static_cast<uint8_t>(puzzle - 20));
        return 1;
    }
    if (puzzle < 60) {
        select("PUZ.003", static_cast<uint8_t>(puzzle - 40));
        return 2;
    }
    return 0; // no archive for these: the previous selection stays
}

int16_t load_archive_picture(uint8_t record, uint8_t page, const char* file_name,
                             uint8_t palette_flag) {
    if (!pc::file_exists(file_name)) return 0;

    uint8_t last_record = 0;
    pc::FileHandle file = pc::file_open_read(file_name);
    if (file != pc::NO_FILE) {
        pc::file_read(file, &last_record, 1);
        pc::file_close(file);
    }
    if (record > last_record) record = last_record;

    file = pc::file_open_read(file_name);
    if (file == pc::NO_FILE) return 0;
    // A record beyond the end of the file reads nothing: page and palette keep what they held.
    if (pc::file_seek(file, 1 + static_cast<uint32_t>(record) * ARCHIVE_RECORD_SIZE)) {
        Palette& palette = palette_flag == 1 ? graphics.current_palette : graphics.fade_palette;
        pc::file_read(file, palette.data(), PALETTE_BYTES);
        pc::file_read(file, page_memory(page), PAGE_BYTES);
    }
    pc::file_close(file);
    return 1;
}
