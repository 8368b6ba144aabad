// The one-line keyboard editor: the text grows to the left of a fixed right edge, a "<"
// cursor beside it cycles its colour while the editor waits for a key.
#pragma once

#include <array>
#include <cstdint>

// The editor's own line: 23 characters and a terminating zero.
inline constexpr int LINE_INPUT_MAX = 23;

struct LineInputState {
    std::array<char, LINE_INPUT_MAX + 1> line{};
    uint8_t length = 0;
    uint8_t cursor_colour = 0; // 0 at every call, then 1 to 200 and 0 again, one step a pass
};
extern LineInputState line_input;

// Edits the text in text_buffer (taken as the starting text when it fits max_length) and
// leaves the result there: the line after Enter, the empty string after Escape.
void input_line(int16_t right_x, uint8_t y, uint8_t max_length);
// The same with the starting text as an offer (the name typed last time): Enter keeps it, and
// any other key starts a new line before it is taken as usual.
void input_line(int16_t right_x, uint8_t y, uint8_t max_length, bool offered);

// The plain spelling of a letter the filter would drop ("AE" for the code page's Ä and ä, "OE",
// "UE", "SS" for ß), or nullptr.
const char* plain_spelling(uint8_t key);
