// The six drawing pages, the two page selections, the two palettes and their way to the DAC,
// the retrace wait, whole-page fill and copy, the fade to black, palette rotation and the
// pixel dissolve.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int PAGE_WIDTH = 320;
inline constexpr int PAGE_HEIGHT = 200;
inline constexpr int PAGE_BYTES = PAGE_WIDTH * PAGE_HEIGHT;
inline constexpr int OFFSCREEN_PAGES = 5;

using Page = std::array<uint8_t, PAGE_BYTES>;
// 256 entries of red, green, blue, each a 6-bit DAC value in one byte.
using Palette = std::array<uint8_t, 768>;

struct GraphicsState {
    std::array<Page, OFFSCREEN_PAGES> pages{}; // page codes 1 to 5
    uint8_t* screen_memory = nullptr;          // page code 0: set once by the program entry
    uint8_t* draw_page = nullptr;
    uint8_t* source_page = nullptr;
    Palette current_palette{};
    Palette fade_palette{};
};
extern GraphicsState graphics;

// The memory of the page a code names: only its low 8 bits count, read as a signed byte;
// 1 to 5 are the off-screen pages, anything else the screen.
uint8_t* page_memory(int16_t code);
bool is_offscreen_page(int16_t code);

void set_video_mode(uint8_t mode);
void select_draw_page(int16_t code);
void select_source_page(int16_t code);
void clear_page(uint8_t colour, int16_t code);
void copy_page(int16_t source, int16_t destination);
void show_page(int16_t code);
void apply_palette();
void fade_out();
void rotate_palette(uint8_t first, uint8_t last, Palette& palette);
void wait_retrace();
void dissolve_to_screen(int16_t code);
