// The end of a puzzle through the robot, from saved games with unusual progress: the table a
// result goes into, a replay of a puzzle above the highest one, and the last frame before the
// fade.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"

namespace {

using namespace e2e;

struct Entry {
    std::string name;
    int32_t score = 0;
    double time = 0.0;
    uint16_t count = 0;
};

std::vector<uint8_t> table_image(const std::vector<Entry>& entries) {
    std::vector<uint8_t> out;
    for (const Entry& e : entries) {
        uint8_t field[21] = {};
        std::memcpy(field, e.name.c_str(), e.name.size() + 1);
        out.insert(out.end(), field, field + 21);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(e.score) >> (8 * i)));
        uint64_t bits = 0;
        std::memcpy(&bits, &e.time, 8);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        out.push_back(static_cast<uint8_t>(e.count));
        out.push_back(static_cast<uint8_t>(e.count >> 8));
    }
    return out;
}

std::vector<Entry> read_table(const std::string& path) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    std::vector<Entry> out;
    for (size_t at = 0; at + 35 <= bytes.size(); at += 35) {
        const uint8_t* p = bytes.data() + at;
        Entry e;
        e.name.assign(reinterpret_cast<const char*>(p),
                      strnlen(reinterpret_cast<const char*>(p), 21));
        e.score = static_cast<int32_t>(p[21] | p[22] << 8 | p[23] << 16 |
                                       static_cast<uint32_t>(p[24]) << 24);
        std::memcpy(&e.time, p + 25, 8);
        e.count = static_cast<uint16_t>(p[33] | p[34] << 8);
        out.push_back(e);
    }
    return out;
}

// A saved game of the given progress and no scores.
std::vector<uint8_t> saved_game(int16_t current, int16_t highest) {
    std::vector<uint8_t> saved(216, 0);
    saved[0] = static_cast<uint8_t>(current);
    saved[1] = static_cast<uint8_t>(static_cast<uint16_t>(current) >> 8);
    saved[2] = static_cast<uint8_t>(highest);
    saved[3] = static_cast<uint8_t>(static_cast<uint16_t>(highest) >> 8);
    return saved;
}

// Loads the only saved game of the folder, starts the puzzle and restores it; "whole.png"
// is the screen's memory a few frames into the fade that follows the winning click.
std::string load_and_solve() {
    return startup() + music_off() + click(menu_fields::LOAD) + wait() +
           click(file_fields::ROWS[0]) + wait() + park() + "state loaded.json\n" +
           click(menu_fields::PLAY) + wait() +
           "state playing.json\nsolve\nstate whole.json\npage 0 whole.png\npage 4 board.png\n" +
           wait();
}

// The screen at the end shows the restored picture: apart from the status line and the
// pointer it is the composed board, and the counters show the final move.
void expect_whole_picture_shown(const RobotRun& run) {
    const Json whole = read_state(run.out_dir + "/whole.json");
    const Image shot = read_png(run.out_dir + "/whole.png");
    const Image board = read_png(run.out_dir + "/board.png");
    ASSERT_TRUE(shot.ok());
    ASSERT_TRUE(board.ok());
    EXPECT_EQ(whole.num("correct_count"), 40);
    EXPECT_EQ(whole.num("held_piece"), -1);
    int differ = 0;
    for (int y = 20; y < 185; ++y) // between the counters and the score
        for (int x = 0; x < 320; ++x) differ += std::memcmp(shot.at(x, y), board.at(x, y), 3) != 0;
    EXPECT_LT(differ, 120) << "pixels of the board that the screen does not show"; // the pointer
    EXPECT_TRUE(shows_text(shot, "ZUG " + std::to_string(whole.num("moves")), 8, 8));
    EXPECT_TRUE(shows_text(shot, "RICHTIG 40", 183, 8));
}

void remove_run(const RobotRun& run) {
    if (::testing::Test::HasFailure()) return;
    std::error_code ec;
    std::filesystem::remove_all(run.out_dir, ec);
    std::filesystem::remove_all(run.workdir, ec);
}

// 41/41 is played as puzzle 40 for score; the result goes into the real table of puzzle 40,
// which keeps its entries, and the result screen shows that table.
TEST(Completion, ClampedSavedGameKeepsTheTableOfThePuzzlePlayed) {
    const std::string workdir = testsupport::make_temp_dir();
    const std::vector<Entry> real = {
        {"ALMA", 1000, 300.0, 90},  {"BERT", 10000, 200.0, 80}, {"CARL", 20000, 150.0, 70},
        {"DORA", 30000, 120.0, 66}, {"EMIL", 40000, 100.0, 60}, {"FRIDA", 50000, 90.0, 55},
        {"GRETA", 60000, 80.0, 50}, {"HANS", 90000, 20.0, 41},
    };
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/PUZH.40", table_image(real)));
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/ODD.PGS", saved_game(41, 41)));
    const std::string script = load_and_solve() + park() + "state done.json\n" + click(150, 100) +
                               wait() + park() + "shot result.png\n" +
                               click(CONTINUE_X, CONTINUE_Y) + wait() + "state menu.json\n";
    const RobotRun run = testsupport::run_robot(script, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    EXPECT_EQ(read_state(run.out_dir + "/loaded.json").num("current_puzzle"), 41);
    const Json playing = read_state(run.out_dir + "/playing.json");
    EXPECT_EQ(playing.num("current_puzzle"), 40);
    EXPECT_EQ(playing.num("highest_puzzle"), 40);
    const Json whole = read_state(run.out_dir + "/whole.json");
    const Json done = read_state(run.out_dir + "/done.json");
    const int32_t result = static_cast<int32_t>(done.num("last_score"));
    ASSERT_GT(result, 60000); // 65000 less the clicks and the time
    ASSERT_LT(result, 90000);

    // The seven real entries in their order, the result between GRETA and HANS; ALMA, the
    // entry slot's old entry, is overwritten as every insertion does.
    const std::vector<Entry> table = read_table(workdir + "/PUZH.40");
    ASSERT_EQ(table.size(), 8u);
    const std::vector<Entry> expected = {
        real[1],
        real[2],
        real[3],
        real[4],
        real[5],
        real[6],
        {PLAYER, result, static_cast<double>(whole.num("time_units")),
         static_cast<uint16_t>(whole.num("moves"))},
        real[7],
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].score, expected[i].score);
        EXPECT_EQ(table[i].time, expected[i].time);
        EXPECT_EQ(table[i].count, expected[i].count);
    }
    EXPECT_FALSE(std::filesystem::exists(workdir + "/PUZH.41"));
    // The result screen: HANS on top, the player second.
    const Image shot = read_png(run.out_dir + "/result.png");
    EXPECT_TRUE(shows_text(shot, " SCORES PUZZLE NR. 40", 20, 188));
    EXPECT_TRUE(shows_text(shot, "HANS", 20, 103));
    EXPECT_TRUE(shows_text(shot, PLAYER, 20, 113));
    EXPECT_TRUE(shows_text(shot, "GRETA", 20, 123));

    const Json menu = read_state(run.out_dir + "/menu.json");
    EXPECT_EQ(menu.num("current_puzzle"), 40);
    EXPECT_EQ(menu.num("highest_puzzle"), 40);
    EXPECT_EQ(menu.arr("solved_flags")[40], 1);
    expect_whole_picture_shown(run);
    remove_run(run);
}

// 12/5 names two real puzzles: puzzle 12 is played as it stands, a replay without score,
// and no table is written.
TEST(Completion, PuzzleAboveTheHighestIsAReplay) {
    const std::string workdir = testsupport::make_temp_dir();
    std::vector<Entry> real;
    for (int i = 0; i < 8; ++i)
        real.push_back({"REAL" + std::to_string(i), 4000 + 500 * i, 10.0, 20});
    const std::vector<uint8_t> table5 = table_image(real);
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/PUZH.5", table5));
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/ODD.PGS", saved_game(12, 5)));
    const std::string script = load_and_solve() + park() + "state menu.json\nshot menu.png\n";
    const RobotRun run = testsupport::run_robot(script, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    const Json playing = read_state(run.out_dir + "/playing.json");
    EXPECT_EQ(playing.num("current_puzzle"), 12);
    EXPECT_EQ(playing.num("highest_puzzle"), 5);
    EXPECT_EQ(playing.num("score"), 37000); // no time charged: not scored
    const Json menu = read_state(run.out_dir + "/menu.json");
    EXPECT_EQ(menu.num("current_puzzle"), 12);
    EXPECT_EQ(menu.num("highest_puzzle"), 5);
    EXPECT_EQ(menu.num("last_score"), 0);
    EXPECT_EQ(menu.num("total_score"), 0);
    for (int64_t flag : menu.arr("solved_flags")) EXPECT_EQ(flag, 0);
    EXPECT_EQ(read_bytes(workdir + "/PUZH.5"), table5);
    EXPECT_FALSE(std::filesystem::exists(workdir + "/PUZH.12"));
    EXPECT_FALSE(std::filesystem::exists(workdir + "/PUZHIGH.DAT"));
    // Neither the score (current is not the highest) nor the replay notice (not below it).
    const Image shot = read_png(run.out_dir + "/menu.png");
    EXPECT_TRUE(shows_text(shot, "AKTUELL > 12", 242, 2));
    EXPECT_FALSE(shows_text(shot, "SCORE 0", 8, 187));
    expect_whole_picture_shown(run);
    remove_run(run);
}

} // namespace
