// Saved games, the file dialog, the gallery and the new-game question, played through the menu
// by the robot.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/click_fields.h"
#include "core/font.h"
#include "graphics/pages.h"
#include "tests/e2e/screen_expect.h"
#include "tests/support/robot_run.h"

namespace intro_test {
namespace {

namespace fs = std::filesystem;
using testsupport::Image;
using testsupport::Json;
using testsupport::read_bytes;
using testsupport::read_png;
using testsupport::read_state;
using testsupport::run_robot;

// A press held for a quarter second: a song that restarts runs the chip test for about 164 ms
// with the game standing still, and a shorter press falls into it unseen.
std::string press(int x, int y, const char* button = "left") {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 50\ndown " + button +
           "\nwait 250\nup\nwait 50\n";
}
// The same in the middle of one of the game's click fields.
std::string press(const ScreenRect& field, const char* button = "left") {
    return press((field.x0 + field.x1) / 2, (field.y0 + field.y1) / 2, button);
}

// Up to the menu with the player's name typed.
const std::string INTRO =
    "wait 14500\n" + press(160, 100) + "wait 1000\ntype tester\nkey enter\nwait 10000\n";
// Plays the chosen puzzle to the end and comes back through both result screens.
const std::string SOLVE = press(menu_fields::PLAY) + "wait 4000\nsolve\nwait 6000\n" +
                          press(160, 100) + "wait 3000\n" + press(160, 100, "right") +
                          "wait 4000\n";

const std::string COUNTERS = press(menu_fields::COUNTERS) + "wait 200\n";
const std::string SAVE = press(menu_fields::SAVE) + "wait 800\n";
const std::string LOAD = press(menu_fields::LOAD) + "wait 800\n";
const std::string GALLERY = press(menu_fields::GALLERY) + "wait 2500\n";
const std::string HIGHSCORES = press(menu_fields::HIGHSCORES) + "wait 3000\n";
const std::string NEW_GAME = press(menu_fields::NEW_GAME) + "wait 2000\n";
// In the file dialog.
const std::string NEW_NAME = press(file_fields::NEW_NAME) + "wait 200\n";
const std::string LOAD_SAVE = press(file_fields::LOAD_SAVE) + "wait 1500\n";
const std::string CANCEL = press(file_fields::CANCEL) + "wait 1000\n";
const std::string TO_END = press(file_fields::TO_END) + "wait 200\n";
std::string row(int r) { return press(file_fields::ROWS[size_t(r)]) + "wait 300\n"; }

std::vector<uint8_t> saved_game(int16_t current, int16_t highest, std::vector<uint8_t> flags,
                                int32_t score, int32_t last, int32_t total) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint16_t>(current), 2);
    put(static_cast<uint16_t>(highest), 2);
    flags.resize(200, 0);
    b.insert(b.end(), flags.begin(), flags.end());
    put(static_cast<uint32_t>(score), 4);
    put(static_cast<uint32_t>(last), 4);
    put(static_cast<uint32_t>(total), 4);
    return b;
}

void expect_progress(const Json& got, const Json& want) {
    for (const char* key :
         {"current_puzzle", "highest_puzzle", "score", "last_score", "total_score"})
        EXPECT_EQ(got.num(key), want.num(key)) << key;
    EXPECT_EQ(got.arr("solved_flags"), want.arr("solved_flags"));
}

class RobotDialogs : public ::testing::Test {
  protected:
    Json state(const std::string& name) const { return read_state(out + "/" + name); }
    Image shot(const std::string& name) const { return read_png(out + "/" + name); }
    std::string out;
};

TEST_F(RobotDialogs, SaveNewGameLoadCancelGalleryAndQuestion) {
    std::string s = INTRO;
    s += GALLERY + "shot gallery_empty.png\n" + press(160, 100) + "wait 3000\n";
    s += SOLVE + "state solved1.json\n";
    s += HIGHSCORES + "move 300 10\nwait 100\nshot table_before.png\n" + press(160, 100, "right") +
         "wait 3000\n" + press(160, 100, "right") + "wait 3000\n";
    s += COUNTERS + SAVE + NEW_NAME + "type sieg\nkey enter\nwait 1500\nstate saved.json\n";
    // (f) yes: progress reset, last_score kept.
    s += NEW_GAME + press(question_fields::YES) + "wait 3000\nstate new_game.json\n";
    s += COUNTERS + "state before_load.json\n";
    // (c) the save dialog selects the file saved last; a second file under another name.
    s += SAVE + "state save_dialog.json\n" + NEW_NAME + "type zwei\nkey enter\nwait 1500\n";
    // Load: the dialog opens on ZWEI; SIEG clicked once selects it, twice loads it.
    s += LOAD + "state load_dialog.json\n" + row(0) + "state load_selected.json\n" + row(0);
    s += "state loaded.json\n";
    // Cancel in either mode changes nothing.
    s += LOAD + CANCEL + SAVE + CANCEL + "state cancelled.json\n";
    s += HIGHSCORES + "move 300 10\nwait 100\nshot table_after.png\n" + press(160, 100, "right") +
         "wait 3000\n" + press(160, 100, "right") + "wait 3000\n";
    // (e) puzzle 2 solved as well: the gallery shows 1 and 2; the right button ends it early.
    s += SOLVE + "state solved2.json\n";
    s += GALLERY + "shot gallery_1.png\n" + press(160, 100) + "wait 2500\nshot gallery_2.png\n" +
         press(160, 100) + "wait 3000\n";
    s += GALLERY + "shot gallery_1b.png\n" + press(160, 100, "right") +
         "wait 2500\nshot gallery_right.png\nwait 2000\n";
    s += "state after_gallery.json\n";
    // (f) no, the right button and a click beside the fields keep everything.
    s += NEW_GAME + press(question_fields::NO) + "wait 3000\nstate answer_no.json\n";
    s += NEW_GAME + press(160, 100, "right") + "wait 3000\nstate answer_right.json\n";
    s += NEW_GAME + press(10, 10) + "wait 3000\nstate answer_beside.json\n";

    const auto run = run_robot(s);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    out = run.out_dir;

    // (b) the saved game: the progress after puzzle 1, as stored 216 bytes.
    const Json solved1 = state("solved1.json");
    ASSERT_EQ(solved1.num("highest_puzzle"), 2);
    ASSERT_GT(solved1.num("last_score"), 0);
    const auto sieg = read_bytes(run.workdir + "/SIEG.PGS");
    EXPECT_EQ(sieg, saved_game(2, 2, {0, 1}, 0, static_cast<int32_t>(solved1.num("last_score")),
                               static_cast<int32_t>(solved1.num("total_score"))));
    const Json saved = state("saved.json");
    expect_progress(saved, solved1);
    EXPECT_EQ(saved.num("show_counters"), 0);

    const Json fresh = state("new_game.json");
    EXPECT_EQ(fresh.num("current_puzzle"), 1);
    EXPECT_EQ(fresh.num("highest_puzzle"), 1);
    EXPECT_EQ(fresh.num("total_score"), 0);
    EXPECT_EQ(fresh.arr("solved_flags"), std::vector<int64_t>(200, 0));
    EXPECT_EQ(fresh.num("last_score"), solved1.num("last_score"));

    EXPECT_EQ(state("save_dialog.json").str("text_buffer"), "SIEG.PGS");
    EXPECT_EQ(read_bytes(run.workdir + "/ZWEI.PGS"),
              saved_game(1, 1, {}, 0, static_cast<int32_t>(solved1.num("last_score")), 0));
    EXPECT_EQ(state("load_dialog.json").str("text_buffer"), "ZWEI.PGS");
    const Json selected = state("load_selected.json");
    EXPECT_EQ(selected.str("text_buffer"), "SIEG.PGS");
    expect_progress(selected, fresh);

    // Progress back, the settings as they were before the load.
    const Json loaded = state("loaded.json");
    expect_progress(loaded, solved1);
    const Json before_load = state("before_load.json");
    for (const char* key : {"show_counters", "show_score", "show_grid_lines", "music_enabled"})
        EXPECT_EQ(loaded.num(key), before_load.num(key)) << key;
    EXPECT_EQ(loaded.str("player_name"), "TESTER");
    expect_progress(state("cancelled.json"), loaded);
    EXPECT_EQ(read_bytes(run.workdir + "/SIEG.PGS"), sieg);
    int saves = 0;
    // The player's two; the autosave the completion wrote is not a saved game of the list.
    for (const auto& e : fs::directory_iterator(run.workdir))
        saves += e.path().extension() == ".PGS";
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(fs::exists(run.workdir + "/PROGRESS.DAT"));
    // The highscore screen after the load shows puzzle 2's table, as before the save (names,
    // moves and times; the scores cycle their colours).
    const Screen table_before{shot("table_before.png").rgb};
    EXPECT_TRUE(shows(shot("table_after.png"), table_before, Rect{0, 95, 140, 80}));
    EXPECT_TRUE(shows(shot("table_after.png"), table_before, Rect{175, 95, 145, 80}));

    // (e) the gallery's pictures: the message picture with nothing solved, then 1 and 2.
    load_data_picture(4, "PUZK003.MCP", 1);
    EXPECT_TRUE(
        shows(shot("gallery_empty.png"), screen_of(graphics.pages[3], graphics.current_palette)));
    load_data_record(0, 5, "PUZ.001", 1);
    const Screen first = screen_of(graphics.pages[4], graphics.current_palette);
    load_data_record(1, 5, "PUZ.001", 1);
    const Screen second = screen_of(graphics.pages[4], graphics.current_palette);
    EXPECT_TRUE(shows(shot("gallery_1.png"), first));
    EXPECT_TRUE(shows(shot("gallery_2.png"), second));
    EXPECT_TRUE(shows(shot("gallery_1b.png"), first));
    EXPECT_FALSE(shows(shot("gallery_right.png"), second));
    const Json solved2 = state("solved2.json");
    EXPECT_EQ(solved2.arr("solved_flags")[1], 1);
    EXPECT_EQ(solved2.arr("solved_flags")[2], 1);
    expect_progress(state("after_gallery.json"), solved2);

    // (f) only yes starts a new game.
    for (const char* dump : {"answer_no.json", "answer_right.json", "answer_beside.json"}) {
        SCOPED_TRACE(dump);
        expect_progress(state(dump), solved2);
    }
}

// (d) 25 saved games: 19 listed, the end of the list is slot 17, which loads its own file.
TEST_F(RobotDialogs, TwentyFiveSavedGamesListNineteen) {
    const std::string workdir = testsupport::make_temp_dir();
    for (int i = 0; i < 25; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "/G%02d.PGS", i);
        testsupport::write_bytes(workdir + name,
                                 saved_game(static_cast<int16_t>(i + 1), 40, {}, 0, 0, i));
    }
    std::string s =
        INTRO + LOAD + "shot opened.png\n" + TO_END + row(5) + "state bottom.json\n" + row(5);
    s += "state loaded.json\n";
    const auto run = run_robot(s, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    out = run.out_dir;

    EXPECT_EQ(state("bottom.json").str("text_buffer"), "G17.PGS");
    const Json loaded = state("loaded.json");
    EXPECT_EQ(loaded.num("current_puzzle"), 18);
    EXPECT_EQ(loaded.num("total_score"), 17);

    // The count line, over the dialog picture in the menu's colours.
    load_data_font();
    load_data_picture(2, "PUZK001.MCP", 1);
    load_data_picture(4, "FILE.MCP", 0);
    draw_text(4, "19   *.PGS Files gefunden", -1, 185, 0, -1);
    EXPECT_TRUE(shows(shot("opened.png"), screen_of(graphics.pages[3], graphics.current_palette),
                      Rect{0, 180, 320, 20}));
}

// Puzzles 1, 2 and 5 solved: their pictures in that order; the right button on the second ends
// the gallery before the third.
TEST_F(RobotDialogs, GalleryShowsTheSolvedPicturesInOrder) {
    const std::string workdir = testsupport::make_temp_dir();
    testsupport::write_bytes(workdir + "/DREI.PGS", saved_game(6, 6, {0, 1, 1, 0, 0, 1}, 0, 0, 0));
    std::string s = INTRO + LOAD + LOAD_SAVE;
    s += GALLERY + "shot a1.png\n" + press(160, 100) + "wait 2500\nshot a2.png\n" +
         press(160, 100) + "wait 2500\nshot a5.png\n" + press(160, 100) + "wait 3000\n";
    s += GALLERY + press(160, 100) + "wait 2500\nshot b2.png\n" + press(160, 100, "right") +
         "wait 2500\nshot b_after.png\nwait 2000\nstate after.json\n";
    const auto run = run_robot(s, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    out = run.out_dir;

    std::vector<Screen> pictures;
    for (const uint8_t record : std::vector<uint8_t>{0, 1, 4}) {
        load_data_record(record, 5, "PUZ.001", 1);
        pictures.push_back(screen_of(graphics.pages[4], graphics.current_palette));
    }
    EXPECT_TRUE(shows(shot("a1.png"), pictures[0]));
    EXPECT_TRUE(shows(shot("a2.png"), pictures[1]));
    EXPECT_TRUE(shows(shot("a5.png"), pictures[2]));
    EXPECT_TRUE(shows(shot("b2.png"), pictures[1]));
    EXPECT_FALSE(shows(shot("b_after.png"), pictures[2]));
    // The gallery leaves the selection at the last picture shown; the progress is untouched.
    const Json after = state("after.json");
    EXPECT_EQ(after.str("archive_name"), "PUZ.001");
    EXPECT_EQ(after.num("archive_record"), 1);
    EXPECT_EQ(after.num("current_puzzle"), 6);
}

// A saved game written by someone else: any numbers, every flag set. The values are taken as
// stored, and the menu, the gallery and a puzzle start go on without harm.
TEST_F(RobotDialogs, HostileSavedGameIsTakenAsStoredAndHarmsNothing) {
    const std::string workdir = testsupport::make_temp_dir();
    testsupport::write_bytes(
        workdir + "/EVIL.PGS",
        saved_game(-300, 30000, std::vector<uint8_t>(200, 1), INT_MIN, INT_MAX, INT_MIN));
    std::string s = INTRO + LOAD + LOAD_SAVE + "state loaded.json\n";
    // The whole gallery with the button held: every picture passes at once.
    s +=
        press(menu_fields::GALLERY) + "down left\nwait 300000\nup\nwait 3000\nstate gallery.json\n";
    s += press(menu_fields::PLAY) + "wait 4000\nstate playing.json\n";
    const auto run = run_robot(s, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    out = run.out_dir;
    const Json loaded = state("loaded.json");
    EXPECT_EQ(loaded.num("current_puzzle"), -300);
    EXPECT_EQ(loaded.num("highest_puzzle"), 30000);
    EXPECT_EQ(loaded.num("last_score"), INT_MAX);
    EXPECT_EQ(state("gallery.json").num("current_puzzle"), -300);
    EXPECT_GT(state("playing.json").num("time_ms"), state("gallery.json").num("time_ms"));
}

} // namespace
} // namespace intro_test
