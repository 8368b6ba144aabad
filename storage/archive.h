// The puzzle picture archives: 768 palette bytes and 64000 pixels per record, after one byte
// that names the last record.
#pragma once

#include <cstdint>

inline constexpr uint32_t ARCHIVE_RECORD_SIZE = 64768;

uint8_t select_puzzle_archive(int16_t puzzle);
int16_t load_archive_picture(uint8_t record, uint8_t page, const char* file_name,
                             uint8_t palette_flag);
