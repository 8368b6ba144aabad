#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/state.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "tests/support/headless_fixture.h"
#include "text/file_selector.h"

namespace intro_test {
namespace {

// Click points inside the dialog's fields.
struct Point {
    int x, y;
};
Point row(int r) { return {100, 30 + 11 * r + 5}; }
constexpr Point ONE_UP{211, 24}, PAGE_UP{211, 34}, TO_START{211, 45}, TO_END{211, 79},
    PAGE_DOWN{211, 90}, ONE_DOWN{211, 100};
constexpr Point LOAD_SAVE{33, 130}, NEW_NAME{89, 130}, FOURTH{146, 130}, CANCEL{214, 130};

constexpr uint8_t LOAD = 0, SAVE = 1;
// The dialog is open and its frames run once the picture has opened (160 steps of 1 ms).
constexpr uint64_t FIRST_CLICK = 400 * MS;
constexpr uint64_t STEP = 150 * MS;

class FileSelectorTest : public HeadlessTest {
  protected:
    void make_files(int count) {
        for (int i = 0; i < count; ++i) {
            char n[24];
            std::snprintf(n, sizeof n, "SAVE%02d.PGS", i);
            write_file(n, {0});
        }
    }
    // Clicks at FIRST_CLICK + k x STEP from the time of the call; returns the time after them.
    uint64_t clicks(const std::vector<Point>& points, uint16_t buttons = 1) {
        uint64_t t = pc::clock_ns() + FIRST_CLICK;
        for (const Point& p : points) {
            schedule_click(events, t, p.x, p.y, buttons);
            t += STEP;
        }
        return t;
    }
    int16_t open(uint8_t mode) {
        const int16_t result = run_file_selector(mode, "*.PGS");
        pc::headless_run_until(pc::clock_ns() + 100 * MS);
        events.clear();
        return result;
    }
};

TEST_F(FileSelectorTest, ScrollButtonsStayWithinTheList) {
    make_files(25);
    struct Step {
        Point at;
        int16_t top;
    };
    const std::vector<Step> steps = {
        {TO_END, 12},  {ONE_DOWN, 12}, {ONE_UP, 11},   {PAGE_UP, 6},  {PAGE_UP, 1},
        {PAGE_UP, 0},  {ONE_UP, 0},    {PAGE_DOWN, 6}, {ONE_DOWN, 7}, {PAGE_DOWN, 12},
        {TO_START, 0}, {ONE_DOWN, 1},  {PAGE_UP, 0},   {FOURTH, 0},
    };
    std::vector<Point> points;
    for (const Step& s : steps) points.push_back(s.at);
    points.push_back(TO_END);
    points.push_back(row(5));
    points.push_back(CANCEL);
    const uint64_t start = pc::clock_ns();
    clicks(points);
    std::vector<int16_t> tops;
    for (size_t i = 0; i < steps.size(); ++i)
        events.at(start + FIRST_CLICK + i * STEP + 100 * MS,
                  [&tops] { tops.push_back(file_selector.top); });

    EXPECT_EQ(open(LOAD), -1);
    std::vector<int16_t> expected;
    for (const Step& s : steps) expected.push_back(s.top);
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(file_selector.file_count, 19);
    // The bottom row at the end of the list is slot 17; cancel leaves its name, remembers nothing.
    EXPECT_EQ(file_selector.selected, 17);
    EXPECT_STREQ(game.text_buffer.data(), "SAVE17.PGS");
    EXPECT_STREQ(file_selector.last_file_name.data(), "");
}

// The count line and the mode's title are drawn on the dialog's page over FILE.MCP.
TEST_F(FileSelectorTest, CountLineAndTitle) {
    use_distinct_font();
    make_files(25);
    for (uint8_t mode : {LOAD, SAVE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::memset(page_memory(4), 9, PAGE_BYTES); // FILE.MCP is missing: page 4 stays as it was
        clicks({CANCEL});
        EXPECT_EQ(open(mode), -1);
        std::vector<uint8_t> expected(PAGE_BYTES, 9);
        std::memcpy(page_memory(2), expected.data(), PAGE_BYTES);
        draw_text(2, mode == LOAD ? "LADEN" : "SPEICHERN", 236, 44, 255, -1);
        draw_text(2, "19   *.PGS Files gefunden", -1, 185, 0, -1);
        EXPECT_EQ(0, std::memcmp(page_memory(2), page_memory(4), PAGE_BYTES));
    }
}

TEST_F(FileSelectorTest, LoadModeClickTwiceToLoad) {
    make_files(3);
    // Once selects, the second click on the same row loads.
    clicks({row(2), row(1), row(1)});
    EXPECT_EQ(open(LOAD), 1);
    EXPECT_STREQ(game.text_buffer.data(), "SAVE01.PGS");
    EXPECT_STREQ(file_selector.last_file_name.data(), "SAVE01.PGS");

    // An empty slot clicked twice, the load button on it, and the save-only buttons do nothing.
    clicks({row(4), row(4), LOAD_SAVE, NEW_NAME, FOURTH, row(0), LOAD_SAVE});
    EXPECT_EQ(open(LOAD), 1);
    EXPECT_STREQ(game.text_buffer.data(), "SAVE00.PGS");
}

// The file last loaded or saved opens selected when it is among the first six slots.
TEST_F(FileSelectorTest, OpensWithTheLastFileSelected) {
    make_files(10);
    struct Case {
        const char* last;
        int16_t selected, top;
    };
    const std::vector<Case> cases = {
        {"", 0, 0},           {"SAVE00.PGS", 0, 0}, {"SAVE01.PGS", 1, 0},
        {"SAVE05.PGS", 5, 4}, {"SAVE06.PGS", 0, 0}, {"GONE.PGS", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        copy_string(file_selector.last_file_name.data(), 16, c.last);
        int16_t selected = -1, top = -1;
        events.at(pc::clock_ns() + FIRST_CLICK - 50 * MS, [&] {
            selected = file_selector.selected;
            top = file_selector.top;
        });
        clicks({CANCEL});
        EXPECT_EQ(open(LOAD), -1);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(top, c.top);
        EXPECT_STREQ(file_selector.last_file_name.data(), c.last);
    }
}

TEST_F(FileSelectorTest, SaveModeNewNameOverwriteAndEscape) {
    make_files(2);
    // New name: typed and upper-cased; the dialog remembers it with the extension.
    const uint64_t t = clicks({NEW_NAME});
    schedule_typing(events, t, "neu 1\n");
    EXPECT_EQ(open(SAVE), 1);
    EXPECT_STREQ(game.text_buffer.data(), "NEU_1");
    EXPECT_STREQ(file_selector.last_file_name.data(), "NEU_1.PGS");

    // A listed file clicked twice starts the entry with its name; Backspace and a digit edit it.
    const uint64_t t2 = clicks({row(1), row(1)});
    events.at(t2, [] { pc::key_push(8, 14); });
    schedule_typing(events, t2 + 20 * MS, "9\n");
    EXPECT_EQ(open(SAVE), 1);
    EXPECT_STREQ(game.text_buffer.data(), "SAVE09");

    // The save button on a listed file overwrites it.
    clicks({row(1), LOAD_SAVE});
    EXPECT_EQ(open(SAVE), 2);
    EXPECT_STREQ(game.text_buffer.data(), "SAVE01.PGS");
    EXPECT_STREQ(file_selector.last_file_name.data(), "SAVE01.PGS");

    // Escape and an empty Enter return to the list; cancel then leaves the last name alone.
    const uint64_t t3 = clicks({NEW_NAME});
    schedule_typing(events, t3, "ab\x1b");
    schedule_click(events, t3 + 300 * MS, LOAD_SAVE.x, LOAD_SAVE.y); // on SAVE01: overwrite
    EXPECT_EQ(open(SAVE), 2);
    const uint64_t t4 = clicks({row(3), LOAD_SAVE});
    schedule_typing(events, t4, "\n");
    schedule_click(events, t4 + 300 * MS, CANCEL.x, CANCEL.y);
    EXPECT_EQ(open(SAVE), -1);
    EXPECT_STREQ(file_selector.last_file_name.data(), "SAVE01.PGS");
}

// The press that opened the dialog is held on cancel: nothing until it is released.
TEST_F(FileSelectorTest, APressHeldAtTheOpeningDoesNothing) {
    make_files(1);
    pc::mouse_set_position(CANCEL.x * 2, CANCEL.y);
    pc::mouse_set_buttons(1);
    events.at(800 * MS, [] { pc::mouse_set_buttons(0); });
    schedule_click(events, 1000 * MS, CANCEL.x, CANCEL.y);
    EXPECT_EQ(open(LOAD), -1);
    EXPECT_GE(pc::clock_ns(), 1000 * MS);
}

} // namespace
} // namespace intro_test
