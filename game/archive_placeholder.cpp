// TEMPORARY: stands in for storage/archive.cpp until the game branch with the real archive
// loader is merged; delete this file then (the two would clash at link time).
#include "storage/archive.h"

uint8_t select_puzzle_archive(int16_t) { return 0; }
int16_t load_archive_picture(uint8_t, uint8_t, const char*, uint8_t) { return 0; }
