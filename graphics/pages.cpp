/*
 * Holds the off-screen pages and the palette, and moves whole pages and colours to and from the
 * screen. page_memory turns a page code into an address; clear_page and copy_page also leave their
 * pages selected in graphics. Palette changes stay in memory until apply_palette sends them to the
 * hardware, while fade_out sends a darkening copy of its own.
 */
#include "graphics/pages.h"

#include <cstring>

#include "platform/machine/machine.h"

GraphicsState graphics;

namespace {

// The dissolve waits for a refresh after this many positions: 65535 positions then take 32
// refreshes, about half a second, as on the machines the game was written for.
constexpr uint32_t DISSOLVE_POSITIONS_PER_REFRESH = 2048;

uint8_t* screen() { return graphics.screen_memory ? graphics.screen_memory : pc::vga_memory(); }

} // namespace

bool is_offscreen_page(int16_t code) {
    const auto c = static_cast<int8_t>(code & 0xFF);
    return c >= 1 && c <= OFFSCREEN_PAGES;
}

// Only the low byte of the code counts, taken as signed: 0x0101 is page 1, while 0x00FF is -1 and
// means the screen, as does every code outside the off-screen range.
uint8_t* page_memory(int16_t code) {
    const auto c = static_cast<int8_t>(code & 0xFF);
    if (c >= 1 && c <= OFFSCREEN_PAGES) return graphics.pages[static_cast<size_t>(c - 1)].data();
    return screen();
}

void set_video_mode(uint8_t mode) { pc::bios_set_video_mode(mode); }

void select_draw_page(int16_t code) { graphics.draw_page = page_memory(code); }
void select_source_page(int16_t code) { graphics.source_page = page_memory(code); }

void clear_page(uint8_t colour, int16_t code) {
    select_draw_page(code);
    if (!is_offscreen_page(code)) pc::vga_pace_page_write();
    std::memset(graphics.draw_page, colour, PAGE_BYTES);
}

void copy_page(int16_t source, int16_t destination) {
    select_source_page(source);
    select_draw_page(destination);
    // memcpy must not be given overlapping memory, so a page copied onto itself stops here.
    if (graphics.source_page == graphics.draw_page) return;
    if (!is_offscreen_page(destination)) pc::vga_pace_page_write();
    std::memcpy(graphics.draw_page, graphics.source_page, PAGE_BYTES);
}

void show_page(int16_t code) {
    select_source_page(code);
    uint8_t* target = screen();
    if (graphics.source_page == target) return;
    pc::vga_pace_page_write();
    std::memcpy(target, graphics.source_page, PAGE_BYTES);
}

void apply_palette() { pc::bios_set_dac_block(0, 256, graphics.current_palette.data()); }

// Starts from current_palette, not from what the hardware shows, and leaves it unchanged. A second
// call therefore runs the whole fade again, and apply_palette brings the colours back. The
// brightest component sets the number of steps.
void fade_out() {
    uint8_t m = 0;
    for (size_t i = 0; i < graphics.fade_palette.size(); ++i) {
        graphics.fade_palette[i] = graphics.current_palette[i];
        if (graphics.fade_palette[i] > m) m = graphics.fade_palette[i];
    }
    for (unsigned step = 0; step < m; ++step) {
        for (auto& v : graphics.fade_palette)
            // Kept on purpose: every component down by one a step (docs/quirks.md).
            if (v) --v;
        pc::bios_set_dac_block(0, 256, graphics.fade_palette.data());
        wait_retrace();
    }
}

// Moves the colours first to last down one entry, the first going round to the end: A B C becomes
// B C A. Only the array changes, so apply_palette must follow.
void rotate_palette(uint8_t first, uint8_t last, Palette& palette) {
    if (first >= last) return;
    uint8_t saved[3];
    std::memcpy(saved, &palette[first * 3u], 3);
    std::memmove(&palette[first * 3u], &palette[(first + 1u) * 3u], (last - first) * 3u);
    std::memcpy(&palette[last * 3u], saved, 3);
}

void wait_retrace() {
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}

void dissolve_to_screen(int16_t code) {
    const uint8_t* source = page_memory(code);
    select_draw_page(0);
    uint8_t* target = screen();
    uint16_t b = 0;
    uint32_t n = 0;
    // Kept on purpose: 65535 positions, 1535 of them twice (docs/quirks.md).
    while (n < 65535) {
        // Modulo 65536 this sequence visits each 16-bit value once before repeating: 87, 1566,
        // 26709 and so on. Values from 64000 up are skipped uncounted, so the first 64000 counted
        // positions already cover every pixel. Changing 17 or 87 can shorten the cycle and leave
        // gaps.
        b = static_cast<uint16_t>(17u * b + 87u);
        if (b >= PAGE_BYTES) continue;
        target[b] = source[b];
        ++n;
        if (n % DISSOLVE_POSITIONS_PER_REFRESH == 0) pc::vga_wait_next_refresh();
    }
}
