/*
 * Turns pages drawn by the game's own code into RGB screens and counts where a robot shot differs
 * from them. A test loads pictures into the shared pages, composes them there and takes each
 * result with screen_of, which copies the pixels, so later drawing leaves earlier screens as they
 * were.
 */
#include "tests/e2e/screen_expect.h"

#include <filesystem>

#include "core/font.h"
#include "graphics/mcp.h"
#include "platform/machine/backend.h"
#include "storage/archive.h"

namespace intro_test {
namespace {

// The loaders read from the current directory, as the game does.
template <typename F>
void in_data_dir(F f) {
    // The old directory is put back afterwards, so relative paths elsewhere keep their meaning.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(testsupport::data_dir());
    f();
    std::filesystem::current_path(old);
}

// The right and bottom edges are outside: x 142 with width 5 covers 142 to 146.
bool inside(const Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

} // namespace

Screen screen_of(const Page& page, const Palette& palette) {
    Screen s;
    s.rgb.resize(static_cast<size_t>(PAGE_BYTES) * 3);
    pc::page_to_rgb(page.data(), palette.data(), s.rgb.data());
    return s;
}

void load_data_picture(int16_t page, const char* name, uint8_t palette_flag) {
    in_data_dir([&] { load_mcp(5, page, name, palette_flag); });
}

void load_data_font() {
    in_data_dir([] { load_font("C_Z88.FNT"); });
}

void load_data_record(uint8_t record, int16_t page, const char* archive, uint8_t palette_flag) {
    in_data_dir(
        [&] { load_archive_picture(record, static_cast<uint8_t>(page), archive, palette_flag); });
}

int differing_pixels(const testsupport::Image& shot, const Screen& expected, Rect within,
                     Rect except) {
    // A shot of another size counts as different in all 64000 pixels, so shows() is false for it.
    if (shot.width != 320 || shot.height != 200) return 320 * 200;
    int n = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // A pixel in both rectangles is left out: except wins over within.
            if (!inside(within, x, y) || inside(except, x, y)) continue;
            const uint8_t* p = shot.at(x, y);
            const uint8_t* e = &expected.rgb[(static_cast<size_t>(y) * 320 + x) * 3];
            if (p[0] != e[0] || p[1] != e[1] || p[2] != e[2]) ++n;
        }
    }
    return n;
}

bool shows(const testsupport::Image& shot, const Screen& expected, Rect within, Rect except) {
    return differing_pixels(shot, expected, within, except) == 0;
}

} // namespace intro_test
