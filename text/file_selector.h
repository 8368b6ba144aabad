// The file dialog of the saved games: a list of six rows out of 20 slots, scroll buttons, the
// load or save button, a new name typed with the line editor, and cancel.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int FILE_LIST_SLOTS = 20;
inline constexpr int FILE_NAME_SIZE = 21;
inline constexpr int FILE_LIST_NAMES = 19; // the last slot always stays empty
inline constexpr int FILE_LIST_ROWS = 6;
inline constexpr int16_t FILE_LIST_LAST_TOP = 12;

struct FileSelectorState {
    std::array<std::array<char, FILE_NAME_SIZE>, FILE_LIST_SLOTS> file_list{};
    int16_t file_count = 0;
    std::array<char, 16> last_file_name{};
    // The dialog now open: its selected slot, first visible slot and own press latch.
    int16_t selected = 0;
    int16_t top = 0;
    uint8_t press_latch = 1;
};
extern FileSelectorState file_selector;

// Fills the list with the names the directory search finds for mask (19 at most).
void list_files(const char* mask);
// mode 0 loads, 1 saves. Returns -1 cancelled, 1 a file chosen (load) or a new name typed
// (save, without extension), 2 an existing file chosen to be overwritten; the name is left in
// text_buffer.
int16_t run_file_selector(uint8_t mode, const char* mask);
