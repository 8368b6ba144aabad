// The intro through the robot, from the banner to the menu: its pictures in their order, the
// band and the caption where they stop, the animation, "KLICK", and the name entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/state.h"
#include "graphics/blit.h"
#include "graphics/pages.h"
#include "tests/e2e/screen_expect.h"
#include "tests/support/robot_run.h"

namespace intro_test {
namespace {

using testsupport::Image;
using testsupport::read_png;
using testsupport::read_state;
using testsupport::run_robot;

constexpr int COARSE_MS = 200;
constexpr int COARSE_SHOTS = 70;
constexpr int FINE_MS = 4;
constexpr int FINE_SHOTS = 80;
constexpr int CLICK_AT_MS = 14500;
// The name entry's cursor changes colour all the time: leave its cell out of comparisons.
constexpr Rect NAME_CURSOR{142, 164, 5, 8};

struct IntroScreens {
    Screen first;               // NRS1
    Screen band_end;            // the band of NRS0 at y 65 over black
    Screen caption_end;         // NRS2 with the caption at (135, 131)
    std::vector<Screen> frames; // PUZT005 to PUZT001
    Screen klick;               // PUZT000 with "KLICK"
    Screen name_entry;          // PUZT006 with "ANNA_LENA" typed
    Screen name_empty;          // PUZT006 with an empty line
    Screen closing;             // record 6 of PUZ.001 in the colours of PUZT006
};

IntroScreens compose_intro() {
    IntroScreens s;
    graphics.screen_memory = graphics.pages[0].data(); // nothing is drawn on a real screen here
    load_data_font();
    load_data_picture(1, "NRS1.MCP", 1);
    s.first = screen_of(graphics.pages[0], graphics.current_palette);

    load_data_picture(1, "NRS0.MCP", 1);
    const Palette nrs0 = graphics.current_palette;
    clear_page(0, 4);
    blit_rect_transparent(1, 0, 0, 320, 40, 4, 0, 65);
    s.band_end = screen_of(graphics.pages[3], nrs0);
    load_data_picture(3, "NRS2.MCP", 0);
    copy_page(3, 4);
    blit_rect_transparent(1, 0, 155, 100, 16, 4, 135, 131);
    s.caption_end = screen_of(graphics.pages[3], nrs0);

    load_data_picture(2, "PUZT006.MCP", 1);
    const Palette puzt = graphics.current_palette;
    for (const char* name :
         {"PUZT005.MCP", "PUZT004.MCP", "PUZT003.MCP", "PUZT002.MCP", "PUZT001.MCP"}) {
        load_data_picture(1, name, 0);
        s.frames.push_back(screen_of(graphics.pages[0], puzt));
    }
    load_data_picture(1, "PUZT000.MCP", 0);
    draw_text(1, "KLICK", 2, 190, 255, -1);
    s.klick = screen_of(graphics.pages[0], puzt);

    s.name_empty = screen_of(graphics.pages[1], puzt);
    copy_page(2, 4);
    draw_text(4, "ANNA_LENA", 140 - 6 * 9, 164, 255, -1);
    s.name_entry = screen_of(graphics.pages[3], puzt);

    load_data_record(6, 3, "PUZ.001", 0);
    s.closing = screen_of(graphics.pages[2], puzt);
    return s;
}

std::string numbered(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d.png", prefix, i);
    return name;
}

TEST(RobotIntro, FromTheBannerThroughTheNameEntryToTheMenu) {
    const IntroScreens expected = compose_intro();

    std::string script;
    for (int i = 0; i < COARSE_SHOTS; ++i)
        script += "wait " + std::to_string(COARSE_MS) + "\nshot " + numbered("c", i) + "\n";
    script += "wait " + std::to_string(CLICK_AT_MS - COARSE_MS * COARSE_SHOTS) + "\n";
    script += "state before_click.json\n"
              "click 160 100\n"
              "wait 1000\n"
              "state entry.json\n"
              "shot entry.png\n"
              "key enter\n" // an empty name is asked again
              "wait 300\n"
              "state after_empty.json\n"
              "type x\n"
              "key esc\n" // and so is one left with Escape
              "wait 300\n"
              "state after_escape.json\n"
              "shot after_escape.png\n"
              "type anna lena\n"
              "wait 300\n"
              "shot typed.png\n"
              "key enter\n"
              "wait 2700\n" // 160 blocks at one a refresh
              "shot closing.png\n"
              "wait 8000\n"
              "state menu.json\n";
    const auto run = run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // Which of the intro's still screens each coarse shot shows, in runs.
    const std::vector<const Screen*> stills = {&expected.first, &expected.band_end,
                                               &expected.caption_end, &expected.klick};
    std::vector<int> order, lengths;
    int first_klick = -1;
    for (int i = 0; i < COARSE_SHOTS; ++i) {
        const Image shot = read_png(run.out_dir + "/" + numbered("c", i));
        ASSERT_TRUE(shot.ok()) << i;
        for (int k = 0; k < static_cast<int>(stills.size()); ++k) {
            if (!shows(shot, *stills[static_cast<size_t>(k)])) continue;
            if (k == 3 && first_klick < 0) first_klick = i;
            if (order.empty() || order.back() != k) {
                order.push_back(k);
                lengths.push_back(0);
            }
            ++lengths.back();
        }
    }
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // NRS1 stands for 1 s, the band at its end for 2 s, the caption for 1 s.
    EXPECT_GE(lengths[0], 1000 / COARSE_MS - 1);
    EXPECT_GE(lengths[1], 2000 / COARSE_MS - 1);
    EXPECT_GE(lengths[2], 1000 / COARSE_MS - 1);
    ASSERT_GT(first_klick, 0);

    // The intro waits for the click: no name yet, the game not yet started.
    for (const char* dump :
         {"before_click.json", "entry.json", "after_empty.json", "after_escape.json"}) {
        SCOPED_TRACE(dump);
        const auto state = read_state(run.out_dir + "/" + dump);
        EXPECT_EQ(state.str("player_name"), "");
        EXPECT_EQ(state.num("current_puzzle"), 0);
    }
    const Image entry = read_png(run.out_dir + "/entry.png");
    EXPECT_TRUE(shows(entry, expected.name_empty, WHOLE_SCREEN, NAME_CURSOR));
    const Image after_escape = read_png(run.out_dir + "/after_escape.png");
    EXPECT_TRUE(shows(after_escape, expected.name_empty, WHOLE_SCREEN, NAME_CURSOR));
    const Image typed = read_png(run.out_dir + "/typed.png");
    EXPECT_EQ(differing_pixels(typed, expected.name_entry, WHOLE_SCREEN, NAME_CURSOR), 0);
    const Image closing = read_png(run.out_dir + "/closing.png");
    EXPECT_EQ(differing_pixels(closing, expected.closing), 0);

    const auto menu = read_state(run.out_dir + "/menu.json");
    EXPECT_EQ(menu.str("player_name"), "ANNA_LENA");
    EXPECT_EQ(menu.num("current_puzzle"), 1);
    EXPECT_EQ(menu.num("highest_puzzle"), 1);

    // The six frames of the animation, sampled finely before "KLICK" appeared.
    std::string fine;
    // "KLICK" came within the coarse step before its first shot, the frames 86 ms before it.
    const int from_ms = COARSE_MS * (first_klick + 1) - FINE_MS * FINE_SHOTS;
    ASSERT_GE(FINE_MS * FINE_SHOTS, COARSE_MS + 100);
    fine += "wait " + std::to_string(from_ms) + "\n";
    for (int i = 0; i < FINE_SHOTS; ++i)
        fine += "wait " + std::to_string(FINE_MS) + "\nshot " + numbered("f", i) + "\n";
    const auto fine_run = run_robot(fine);
    ASSERT_EQ(fine_run.exit_code, 0) << fine_run.output;
    std::vector<int> frames;
    for (int i = 0; i < FINE_SHOTS; ++i) {
        const Image shot = read_png(fine_run.out_dir + "/" + numbered("f", i));
        int seen = -1;
        for (int k = 0; k < 5; ++k)
            if (shows(shot, expected.frames[static_cast<size_t>(k)])) seen = k;
        if (shows(shot, expected.klick)) seen = 5;
        if (seen >= 0 && (frames.empty() || frames.back() != seen)) frames.push_back(seen);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A click into the name entry, which reads no mouse, is no click for the menu that follows:
// neither on ENDE nor on a switch under the same place. A new click in the menu acts.
TEST(RobotIntro, AClickIntoTheNameEntryIsNoClickInTheMenu) {
    const struct { int x, y; } places[] = {{100, 165}, {102, 124}};
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
        const auto run = run_robot("wait 20000\n"
                                   "click 300 60\n"
                                   "wait 3000\n"
                                   "click " +
                                   at +
                                   "\n"
                                   "type ANNA\n"
                                   "key enter\n"
                                   "wait 8000\n"
                                   "state menu.json\n"
                                   "click " +
                                   at +
                                   "\n"
                                   "wait 3000\n"
                                   "state after.json\n");
        ASSERT_EQ(run.exit_code, 0) << run.output;
        ASSERT_TRUE(std::filesystem::exists(run.out_dir + "/menu.json")) << "the game quit";
        const auto menu = read_state(run.out_dir + "/menu.json");
        EXPECT_EQ(menu.str("player_name"), "ANNA");
        EXPECT_EQ(menu.num("show_counters"), 1);
        if (p.y == 165) {
            EXPECT_FALSE(std::filesystem::exists(run.out_dir + "/after.json"));
        } else {
            EXPECT_EQ(read_state(run.out_dir + "/after.json").num("show_counters"), 0);
        }
    }
}

} // namespace
} // namespace intro_test
