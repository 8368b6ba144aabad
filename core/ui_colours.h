// The UI colours: index 0 and 224 to 255 are the same in every palette of the game, because
// the sprite sheet, the file dialog and the game's own texts are drawn in them over pictures
// shown in other pictures' colours. The game draws its texts in them and the data generator
// draws the screens' controls in them.
#pragma once

#include <cstdint>

namespace ui {

inline constexpr uint8_t BLACK = 0;    // text shadow
inline constexpr uint8_t DEEP = 224;   // darkest bevel edge
inline constexpr uint8_t YELLOW = 225; // scores
inline constexpr uint8_t GREEN = 226;  // a new best count
inline constexpr uint8_t NAVY = 227;   // panel ground
inline constexpr uint8_t AMBER = 228;  // score column of a result table
inline constexpr uint8_t BLUE_1 = 229; // panel ramp, dark to light
inline constexpr uint8_t BLUE_2 = 230;
inline constexpr uint8_t BLUE_3 = 231;
inline constexpr uint8_t CYAN = 232; // time column of a result table
inline constexpr uint8_t MAROON = 233;
inline constexpr uint8_t MARK = 234;   // option marks, an LED on a dark switch
inline constexpr uint8_t INK = 235;    // numbers of the file list, pale on its mid-tone well
inline constexpr uint8_t WARN = 236;   // a count below the best
inline constexpr uint8_t GREY_0 = 237; // grey ramp for bevels, dark to light
inline constexpr uint8_t GREY_1 = 238;
inline constexpr uint8_t GREY_2 = 239;
inline constexpr uint8_t GREY_3 = 240;
inline constexpr uint8_t GREY_4 = 241;
inline constexpr uint8_t GREY_5 = 242;
inline constexpr uint8_t GREY_6 = 243;
inline constexpr uint8_t GREY_7 = 244;
inline constexpr uint8_t TITLE = 245;   // titles of the highscore screens
inline constexpr uint8_t STEEL_0 = 246; // blue-grey ramp for button faces, dark to light
inline constexpr uint8_t STEEL_1 = 247;
inline constexpr uint8_t STEEL_2 = 248;
inline constexpr uint8_t STEEL_3 = 249;
inline constexpr uint8_t STEEL_4 = 250;
inline constexpr uint8_t STEEL_5 = 251;
inline constexpr uint8_t YES = 252;   // face of a yes button
inline constexpr uint8_t NO = 253;    // face of a no button
inline constexpr uint8_t PAPER = 254; // near white, bevel highlight
inline constexpr uint8_t WHITE = 255;

} // namespace ui

// The colours a screen's picture keeps for the game to rotate every frame (both ends included),
// so its rings and bars move; the data generator paints them.
namespace cycles {
inline constexpr uint8_t COMPLETE_FIRST = 80, COMPLETE_LAST = 128;    // the completion screen
inline constexpr uint8_t HIGHSCORE_FIRST = 143, HIGHSCORE_LAST = 191; // the highscore screens
// The highscore screens' score column, inside their cycle, so its colour runs with the title.
inline constexpr uint8_t HIGHSCORE_SCORE = 170;
static_assert(HIGHSCORE_SCORE >= HIGHSCORE_FIRST && HIGHSCORE_SCORE <= HIGHSCORE_LAST);
} // namespace cycles
