/*
 * Builds robot scripts as text and checks what a run leaves behind. Each script helper returns
 * whole lines with their newlines, so a test joins them with + in the order the robot is to act.
 * The text check draws the wanted words with the game's own font and compares them with the shot,
 * overwriting the shared page 5 on the way. The table builder writes the expected highscore bytes
 * entry by entry.
 */
#include "tests/e2e/robot_script.h"

#include <cstring>

#include "core/font.h"
#include "graphics/pages.h"

namespace e2e {

std::string startup() { return startup_as(PLAYER); }

std::string startup_as(const std::string& name) {
    // The intro waits for a click on "KLICK" and asks for the name; a game whose intro takes
    // the name at once meets the click and the keys in its menu, where they do nothing.
    return "wait 20000\n"
           "click 300 60\n"
           "type " +
           name +
           "\n"
           "key enter\n"
           "wait 8000\n";
}

std::string click(int x, int y, const char* button) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + " " + button + "\n";
}

// The halves round down: a field from x 96 to 159 is clicked at x 127.
std::string click(const ScreenRect& field, const char* button) {
    return click((field.x0 + field.x1) / 2, (field.y0 + field.y1) / 2, button);
}

std::string wait(int ms) { return "wait " + std::to_string(ms) + "\n"; }

// The line comes without its newline, unlike the results of click() and wait(); an n of 0 gives an
// empty string.
std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\n";
    return s;
}

std::string park() { return "move 300 60\nwait 100\n"; }

std::string music_off() { return click(menu_fields::MUSIC) + wait(200); }

bool same_colour(const testsupport::Image& shot, int x, int y, const std::array<uint8_t, 3>& rgb) {
    const uint8_t* p = shot.at(x, y);
    return p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2];
}

bool shows_text(const testsupport::Image& shot, const std::string& text, int x, int y,
                std::array<uint8_t, 3>* rgb) {
    if (!shot.ok()) return false;
    static bool font_loaded = false;
    if (!font_loaded) {
        const auto bytes = testsupport::read_bytes(testsupport::data_dir() + "/C_Z88.FNT");
        std::memcpy(font.font_bitmap.data(), bytes.data(),
                    bytes.size() < font.font_bitmap.size() ? bytes.size()
                                                           : font.font_bitmap.size());
        font_loaded = true;
    }
    // The page is cleared to 0 and the text drawn in colour 1, so the bytes equal to 1 are the
    // pixels to look up in the shot.
    uint8_t* scratch = page_memory(5);
    std::memset(scratch, 0, PAGE_BYTES);
    draw_text(5, text.c_str(), static_cast<int16_t>(x), static_cast<int16_t>(y), 1, -1);
    bool first = true;
    std::array<uint8_t, 3> colour{};
    for (int i = 0; i < PAGE_BYTES; ++i) {
        if (scratch[i] != 1) continue;
        const uint8_t* p = shot.at(i % PAGE_WIDTH, i / PAGE_WIDTH);
        if (first) {
            colour = {p[0], p[1], p[2]};
            first = false;
        } else if (!same_colour(shot, i % PAGE_WIDTH, i / PAGE_WIDTH, colour)) {
            return false;
        }
    }
    // An empty text sets no pixel: there is no colour to compare, and it counts as not shown.
    if (first) return false;
    // Text on a plain field of its own colour is no text: some pixel of the line must differ.
    bool contrast = false;
    const int width = static_cast<int>(text.size()) * GLYPH_ADVANCE;
    for (int row = y; row < y + GLYPH_HEIGHT && row < PAGE_HEIGHT && !contrast; ++row)
        for (int col = x; col < x + width && col < PAGE_WIDTH && !contrast; ++col)
            contrast = !same_colour(shot, col, row, colour);
    // The colour is handed out even when the contrast is missing; the earlier returns leave rgb
    // untouched.
    if (rgb) *rgb = colour;
    return contrast;
}

std::vector<uint8_t> table_bytes(uint16_t default_count, const TopEntry* top) {
    std::vector<uint8_t> out;
    // An entry takes 21 + 4 + 8 + 2 = 35 bytes, with its numbers low byte first: a score of 3000
    // becomes B8 0B 00 00.
    auto put = [&](const std::string& name, int32_t score, double time, uint16_t count) {
        uint8_t field[21] = {};
        std::memcpy(field, "ZENTORIKA", 10);
        // The terminator is copied too, and what lies behind it stays: "ANNA" leaves "RIKA" in the
        // field.
        std::memcpy(field, name.c_str(), name.size() + 1);
        out.insert(out.end(), field, field + 21);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(score) >> (8 * i)));
        uint64_t bits = 0;
        std::memcpy(&bits, &time, 8);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        out.push_back(static_cast<uint8_t>(count));
        out.push_back(static_cast<uint8_t>(count >> 8));
    };
    // With a new top entry the default list moves down one slot: 3000 to 9000 in slots 0 to 6.
    const int first = top ? 3000 : 2000;
    const int slots = top ? 7 : 8;
    for (int s = 0; s < slots; ++s) put("ZENTORIKA", first + 1000 * s, 0.0, default_count);
    if (top) put(top->name, top->score, top->time, top->count);
    return out;
}

} // namespace e2e
