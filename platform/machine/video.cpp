// Screen memory, the DAC and the video mode, the retrace pacing, and the pictures backends make
// of them.
#include <algorithm>
#include <cstring>

#include "platform/machine/bios_font.h"
#include "platform/machine/machine_state.h"

namespace pc {

using namespace machine_detail;

uint8_t* vga_memory() { return machine.vga.data(); }

// Clears memory and DAC whatever the mode, so the picture stays black until a palette is loaded.
// Setting dac_black here keeps a following all-black DAC block from reporting the same black
// again.
void bios_set_video_mode(uint8_t mode) {
    machine.video_mode = mode;
    machine.vga.fill(0);
    machine.dac.fill(0);
    machine.dac_black = true;
    screen_went_black();
    machine.console = ConsoleText{};
    machine.cursor_column = 0;
    machine.cursor_row = 0;
    bump_video();
}

uint8_t bios_video_mode() { return machine.video_mode; }

// Entries past 255 are dropped: first 250 with count 10 sets 250 to 255 from the table's first six
// colours.
void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* table) {
    for (unsigned i = 0; i < count && first + i < 256; ++i) {
        for (unsigned c = 0; c < 3; ++c)
            machine.dac[(first + i) * 3 + c] = static_cast<uint8_t>(table[i * 3 + c] & 0x3F);
    }
    bump_video();
    // The whole DAC is tested, not only the block just loaded, and only the step from some colour
    // to none is reported.
    const bool black =
        std::all_of(machine.dac.begin(), machine.dac.end(), [](uint8_t v) { return v == 0; });
    if (black && !machine.dac_black) screen_went_black();
    machine.dac_black = black;
}

const uint8_t* dac_registers() { return machine.dac.data(); }

void vga_pace_page_write() {
    if (!machine.backend) return;
    uint64_t now = refresh_count();
    // The first page write in a refresh passes at once; a second one in refresh 7 waits for the
    // start of refresh 8. The count is read again after the wait, so that the refresh stored is
    // the one the write really falls in.
    if (machine.last_page_write_refresh == now) {
        machine.backend->wait_until_ns((now + 1) * REFRESH_PERIOD_NS);
        now = refresh_count();
    }
    machine.last_page_write_refresh = now;
}

// Waits even when no page was written in this refresh, and leaves the page pacing's record alone.
void vga_wait_next_refresh() {
    if (!machine.backend) return;
    machine.backend->wait_until_ns((refresh_count() + 1) * REFRESH_PERIOD_NS);
}

const ConsoleText& console_text() { return machine.console; }

// Repeats the top two bits at the bottom so that the full range is reached: 63 gives 252 | 3 =
// 255, where a plain shift would stop at 252. Needs v below 64, hence the masks at the calls.
static uint8_t expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

void page_to_rgb(const uint8_t* page, const uint8_t* palette6, uint8_t* rgb) {
    for (int i = 0; i < SCREEN_BYTES; ++i) {
        const uint8_t* c = palette6 + page[i] * 3;
        rgb[i * 3 + 0] = expand6(c[0] & 0x3F);
        rgb[i * 3 + 1] = expand6(c[1] & 0x3F);
        rgb[i * 3 + 2] = expand6(c[2] & 0x3F);
    }
}

void screen_to_rgb(uint8_t* rgb) { page_to_rgb(machine.vga.data(), machine.dac.data(), rgb); }

void console_to_pixels(const ConsoleText& text, uint8_t* pixels, int channels) {
    const size_t n = size_t(CONSOLE_WIDTH) * CONSOLE_HEIGHT * size_t(channels);
    std::memset(pixels, 0, n);
    // Alpha is set for the whole picture here, since the glyph loop writes only the three colour
    // bytes.
    if (channels == 4)
        for (size_t i = 3; i < n; i += 4) pixels[i] = 255;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const auto ch = static_cast<uint8_t>(text.cells[row][col]);
            if (!ch || ch == ' ') continue;
            for (int y = 0; y < 16; ++y) {
                // Each of the 8 font rows is drawn twice to fill 16 lines. Bit 0 is the leftmost
                // of 5 pixels, set one pixel into the 8-pixel cell: column 2 starts its glyph at x
                // = 17.
                const uint8_t bits = BIOS_FONT[ch][y / 2];
                for (int x = 0; x < 5; ++x) {
                    if (!((bits >> x) & 1)) continue;
                    const size_t i = (static_cast<size_t>(row * 16 + y) * CONSOLE_WIDTH +
                                      static_cast<size_t>(col * 8 + 1 + x)) *
                                     size_t(channels);
                    pixels[i] = pixels[i + 1] = pixels[i + 2] = 0xAA;
                }
            }
        }
    }
}

uint32_t video_generation() { return machine.video_generation; }

} // namespace pc
