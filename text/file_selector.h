// The file dialog of the saved games.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int FILE_LIST_SLOTS = 20;
inline constexpr int FILE_NAME_SIZE = 21;

struct FileSelectorState {
    std::array<std::array<char, FILE_NAME_SIZE>, FILE_LIST_SLOTS> file_list{};
    int16_t file_count = 0;
    std::array<char, 16> last_file_name{};
};
extern FileSelectorState file_selector;

void list_files(const char* mask);
int16_t run_file_selector(uint8_t mode, const char* mask);
