// The whole game through the robot: start-up, a scored puzzle to its end, a replay, the hint,
// the in-game menu, a score that runs out, and the highscore screens.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"
#include "tools/robot/script.h"

namespace {

using namespace e2e;

// The fields of the menu picture.
constexpr int COUNTERS_X = 102, COUNTERS_Y = 123;
constexpr int LEFT_ARROW_X = 70, LEFT_ARROW_Y = 120;
constexpr int RIGHT_ARROW_X = 248, RIGHT_ARROW_Y = 120;
constexpr int HIGHSCORES_X = 168, HIGHSCORES_Y = 150;
// Result and highscore screens.
constexpr int RESET_X = 50, RESET_Y = 190;

// Whether the 7 x 3 option mark at (x, y) is there, and its colour.
bool mark_at(const Image& shot, int x, int y, std::array<uint8_t, 3>& colour) {
    const uint8_t* p = shot.at(x, y);
    colour = {p[0], p[1], p[2]};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 7; ++k)
            if (!same_colour(shot, x + k, y + i, colour)) return false;
    // The bar ends where it should: the pixels beside it are the picture's.
    return !same_colour(shot, x + 7, y + 1, colour) || !same_colour(shot, x - 1, y + 1, colour);
}

std::string to_text(int64_t v) { return std::to_string(v); }

// A run's directories stay for a look after a failure and go when everything passed.
void remove_run(const RobotRun& run, bool passed) {
    if (!passed) return;
    std::error_code ec;
    std::filesystem::remove_all(run.out_dir, ec);
    std::filesystem::remove_all(run.workdir, ec);
}

bool suite_passed() { return ::testing::UnitTest::GetInstance()->current_test_suite()->Passed(); }

class ScoredGame : public ::testing::Test {
  protected:
    static inline RobotRun run;

    static void SetUpTestSuite() {
        const std::string script =
            startup() + "state menu.json\nshot menu.png\n" + music_off() +
            click(menu_fields::PLAY) + wait() + "state start.json\n" + "solve\n" + wait() + park() +
            "state done.json\nshot done.png\n" + click(150, 100) + wait() + park() +
            "state result.json\nshot result.png\n" + click(CONTINUE_X, CONTINUE_Y) + wait() +
            park() + "state menu2.json\nshot menu2.png\n" +
            // The right arrow at the highest puzzle only flashes; the right button on the left
            // arrow acts as a left click. Then the replay of puzzle 1, its picture looked at
            // for free.
            click(RIGHT_ARROW_X, RIGHT_ARROW_Y) + wait(100) + park() +
            "state flash.json\nshot flash.png\n" + wait(400) + "state flash_over.json\n" +
            click(LEFT_ARROW_X, LEFT_ARROW_Y, "right") + wait(500) + click(menu_fields::PLAY) +
            wait() + park() + "state replay.json\nshot replay.png\n" + "key space\n" + wait() +
            "state hint.json\n" + "key x\n" + wait() + "state back.json\n" + "solve\n" + wait() +
            park() + "state menu3.json\nshot menu3.png\n" + click(COUNTERS_X, COUNTERS_Y) +
            wait(200) + park() + "state menu4.json\nshot menu4.png\n";
        run = testsupport::run_robot(script);
    }
    static void TearDownTestSuite() { remove_run(run, suite_passed()); }
    std::string out(const char* name) const { return run.out_dir + "/" + name; }
    std::string file(const char* name) const { return run.workdir + "/" + name; }
};

TEST_F(ScoredGame, StartUpEndsInTheMenuOfPuzzleOne) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json s = read_state(out("menu.json"));
    EXPECT_EQ(s.num("current_puzzle"), 1);
    EXPECT_EQ(s.num("highest_puzzle"), 1);
    EXPECT_EQ(s.num("last_score"), 0);
    EXPECT_EQ(s.num("total_score"), 0);
    EXPECT_EQ(s.str("player_name"), PLAYER);
    EXPECT_EQ(s.num("show_counters"), 1);
    EXPECT_EQ(s.num("show_score"), 1);
    EXPECT_EQ(s.num("show_grid_lines"), 0);
    EXPECT_EQ(s.num("music_enabled"), 1);

    const Image shot = read_png(out("menu.png"));
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(shows_text(shot, "PUZZLE 1 - 1", 8, 2));
    EXPECT_TRUE(shows_text(shot, "AKTUELL > 1", 242, 2));
    std::array<uint8_t, 3> score_colour{}, highscore_colour{};
    EXPECT_TRUE(shows_text(shot, "SCORE 0", 8, 187, &score_colour));
    EXPECT_TRUE(shows_text(shot, "HIGHSCORE 0", 208, 187, &highscore_colour));
    EXPECT_EQ(score_colour, highscore_colour);
    EXPECT_FALSE(shows_text(shot, "SCORE 1", 8, 187));
    // Counters, music and score on, each with its mark in one colour.
    std::array<uint8_t, 3> counters{}, music{}, score{};
    EXPECT_TRUE(mark_at(shot, 98, 122, counters));
    EXPECT_TRUE(mark_at(shot, 98, 135, music));
    EXPECT_TRUE(mark_at(shot, 98, 148, score));
    EXPECT_EQ(counters, music);
    EXPECT_EQ(counters, score);

    // Switching the counters off takes its mark away and leaves the score mark.
    const Image off = read_png(out("menu4.png"));
    std::array<uint8_t, 3> c{};
    EXPECT_EQ(read_state(out("menu4.json")).num("show_counters"), 0);
    EXPECT_FALSE(mark_at(off, 98, 122, c) && c == counters);
    EXPECT_TRUE(mark_at(off, 98, 148, c)); // the score mark stays (the music was switched off)
}

TEST_F(ScoredGame, SolvedPuzzleScoresMovesAndTimeAndEntersBothTables) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json start = read_state(out("start.json"));
    EXPECT_EQ(start.num("held_piece"), -1);
    EXPECT_EQ(start.num("moves"), 0);
    EXPECT_EQ(start.num("score"), 26000 - 25 * start.num("time_units"));
    std::vector<int16_t> board;
    for (int64_t p : start.arr("board")) board.push_back(static_cast<int16_t>(p));
    const auto moves = static_cast<int64_t>(robot::solve_clicks(board.data(), 40, -1).size());
    ASSERT_GT(moves, 0);

    // The table of puzzle 1 holds the result in its top slot: its moves, its time, its score.
    const std::vector<uint8_t> table = read_bytes(file("PUZH.1"));
    ASSERT_EQ(table.size(), 280u);
    const uint8_t* top = table.data() + 7 * 35;
    const auto entry_score =
        static_cast<int32_t>(top[21] | top[22] << 8 | top[23] << 16 | top[24] << 24);
    double entry_time = 0;
    std::memcpy(&entry_time, top + 25, 8);
    const int64_t entry_count = top[33] | top[34] << 8;
    EXPECT_EQ(entry_count, moves);
    const auto time_units = static_cast<int64_t>(entry_time);
    EXPECT_EQ(static_cast<double>(time_units), entry_time);
    // Each click takes five frames, so the time units follow from the clicks (one either way).
    const int64_t frames = moves * 5;
    EXPECT_NEAR(static_cast<double>(time_units - start.num("time_units")),
                static_cast<double>(frames) / 41.0, 1.5);
    const int64_t completion = 26000 - 10 * moves - 25 * time_units;
    EXPECT_EQ(entry_score, completion);

    const TopEntry puzzle_entry{PLAYER, static_cast<int32_t>(completion),
                                static_cast<double>(time_units), static_cast<uint16_t>(moves)};
    EXPECT_EQ(table, table_bytes(0, &puzzle_entry));
    const TopEntry total_entry{PLAYER, static_cast<int32_t>(completion), 0.0, 1};
    EXPECT_EQ(read_bytes(file("PUZHIGH.DAT")), table_bytes(1, &total_entry));
    EXPECT_FALSE(std::filesystem::exists(file("PUZH.2"))); // the menu's zero entry writes nothing

    // The completion screen: the score reached and the new total.
    const Json done = read_state(out("done.json"));
    EXPECT_EQ(done.num("last_score"), completion);
    EXPECT_EQ(done.num("score"), 0);
    const Image shot = read_png(out("done.png"));
    EXPECT_TRUE(shows_text(shot, "ERREICHTER SCORE --->  " + to_text(completion), 19, 29));
    EXPECT_TRUE(shows_text(shot, "NEUER H-I-G-H-SCORE --->  " + to_text(completion), 39, 39));

    // Then the puzzle's table with the new entry on top.
    const Image result = read_png(out("result.png"));
    EXPECT_TRUE(shows_text(result, " SCORES PUZZLE NR. 1", 20, 188));
    EXPECT_TRUE(shows_text(result, PLAYER, 20, 103));
    const std::string score_text = to_text(completion);
    EXPECT_TRUE(shows_text(result, score_text, 170 - 6 * static_cast<int>(score_text.size()), 103));
    EXPECT_TRUE(shows_text(result, "ZENTORIKA", 20, 113));

    // And the menu with puzzle 2 open and the score of puzzle 1.
    const Json menu = read_state(out("menu2.json"));
    EXPECT_EQ(menu.num("current_puzzle"), 2);
    EXPECT_EQ(menu.num("highest_puzzle"), 2);
    EXPECT_EQ(menu.num("last_score"), completion);
    EXPECT_EQ(menu.num("total_score"), completion);
    EXPECT_EQ(menu.arr("solved_flags")[1], 1);
    EXPECT_EQ(menu.arr("solved_flags")[2], 0);
    const Image menu_shot = read_png(out("menu2.png"));
    EXPECT_TRUE(shows_text(menu_shot, "PUZZLE 1 - 2", 8, 2));
    EXPECT_TRUE(shows_text(menu_shot, "SCORE " + score_text, 8, 187));
    EXPECT_TRUE(shows_text(menu_shot, "HIGHSCORE " + score_text, 208, 187));
}

TEST_F(ScoredGame, ArrowsStopAtTheOpenRangeAndFlashTheNumber) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json flash = read_state(out("flash.json"));
    EXPECT_EQ(flash.num("current_puzzle"), 2);
    EXPECT_EQ(flash.num("arrow_flash"), 2);
    EXPECT_TRUE(shows_text(read_png(out("flash.png")), "2", 240, 90));
    const Json over = read_state(out("flash_over.json"));
    EXPECT_EQ(over.num("arrow_flash"), 0); // over after 21 menu frames
    EXPECT_EQ(over.num("arrow_flash_timer"), 0);
    EXPECT_EQ(read_state(out("replay.json")).num("current_puzzle"), 1);
}

TEST_F(ScoredGame, ReplayShowsNoScoreEntersNothingAndKeepsProgress) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json before = read_state(out("menu2.json"));
    const Json replay = read_state(out("replay.json"));
    EXPECT_EQ(replay.num("current_puzzle"), 1);
    EXPECT_EQ(replay.num("highest_puzzle"), 2);
    EXPECT_EQ(replay.num("score"), 26000); // no time is charged in a replay
    EXPECT_GT(replay.num("time_units"), 0);
    const Image shot = read_png(out("replay.png"));
    EXPECT_TRUE(shows_text(shot, "PUZZLE 1", 123, 8));
    EXPECT_FALSE(shows_text(shot, "SCORE 26000", 8, 187));

    // The space bar shows the picture at once and for free, and counts it.
    const Json hint = read_state(out("hint.json"));
    EXPECT_EQ(hint.num("hints_used"), 1);
    EXPECT_EQ(hint.num("score"), 26000);
    const Json back = read_state(out("back.json"));
    EXPECT_EQ(back.num("score"), 26000);
    EXPECT_EQ(back.num("moves"), 0); // the key that ended the view was no board click

    // Finished: straight back to the menu, progress and tables as they were.
    const Json menu = read_state(out("menu3.json"));
    EXPECT_EQ(menu.num("current_puzzle"), 1);
    EXPECT_EQ(menu.num("highest_puzzle"), 2);
    EXPECT_EQ(menu.num("last_score"), before.num("last_score"));
    EXPECT_EQ(menu.num("total_score"), before.num("total_score"));
    EXPECT_EQ(menu.arr("solved_flags"), before.arr("solved_flags"));
    const Image menu_shot = read_png(out("menu3.png"));
    EXPECT_TRUE(shows_text(menu_shot, "SPIEL OHNE WERTUNG", 106, 178));
    EXPECT_FALSE(shows_text(menu_shot, "SCORE " + to_text(before.num("last_score")), 8, 187));
    EXPECT_TRUE(shows_text(menu_shot, "HIGHSCORE " + to_text(before.num("total_score")), 208, 187));
    // The tables still hold exactly the scored result (checked byte for byte above): one
    // entry of this player each, in the top slot.
    const std::vector<uint8_t> table = read_bytes(file("PUZH.1"));
    ASSERT_EQ(table.size(), 280u);
    const auto top_score =
        static_cast<int32_t>(table[7 * 35 + 21] | table[7 * 35 + 22] << 8 |
                             table[7 * 35 + 23] << 16 | table[7 * 35 + 24] << 24);
    EXPECT_EQ(top_score, before.num("last_score"));
    EXPECT_EQ(table[6 * 35], 'Z');
}

class InGameMenu : public ::testing::Test {
  protected:
    static inline RobotRun run;
    static constexpr int CLICKS_TO_EXHAUST = 2600; // 26000 points, 10 a click

    static void SetUpTestSuite() {
        std::string script =
            startup() + music_off() + click(menu_fields::PLAY) + wait() + "solve\n" + wait() +
            click(150, 100) + wait() + click(CONTINUE_X, CONTINUE_Y) + wait() +
            "state menu.json\n" +
            // Puzzle 2, scored: the hint asked and refused, then bought.
            click(menu_fields::PLAY) + wait() + "key space\n" + wait(300) + park() +
            "state question.json\nshot question.png\n" + click(hint_fields::NO) + wait() +
            "state refused.json\n" + "key space\n" + wait(300) + "state question2.json\n" +
            click(hint_fields::YES) + wait() + "state bought.json\n" + click(150, 100) + wait() +
            // The in-game menu: grid lines on, resume, then give up.
            click(150, 100, "right") + wait(300) + "shot menu_open.png\n" +
            // The music on: the song box appears; song 3; the music off again.
            click(game_menu_fields::OPTIONS[2]) + wait(300) + "state songs.json\nshot songs.png\n" +
            click(game_menu_fields::SONGS[3]) + wait(300) + "state song3.json\n" +
            click(game_menu_fields::OPTIONS[2]) + wait(300) +
            "state songs_off.json\nshot songs_off.png\n" + click(game_menu_fields::OPTIONS[5]) +
            wait(100) + click(game_menu_fields::OPTIONS[6]) + wait(100) + park() +
            "state grid.json\nshot grid.png\n" + click(150, 100, "right") + wait(300) +
            click(game_menu_fields::OPTIONS[0]) + wait() + park() +
            "state gave_up.json\nshot gave_up.png\n" +
            // A replay of puzzle 1 that runs out of points by clicks alone.
            click(LEFT_ARROW_X, LEFT_ARROW_Y) + wait(500) + click(menu_fields::PLAY) + wait();
        for (int i = 0; i < CLICKS_TO_EXHAUST - 1; ++i) script += click(20, 20);
        script += "state last_click.json\n" + click(20, 20) + wait() + park() +
                  "state exhausted.json\nshot exhausted.png\n" + click(150, 100) + wait() + park() +
                  "shot table.png\n" + click(CONTINUE_X, CONTINUE_Y) + wait() +
                  "state menu_end.json\n";
        run = testsupport::run_robot(script);
    }
    static void TearDownTestSuite() { remove_run(run, suite_passed()); }
    std::string out(const char* name) const { return run.out_dir + "/" + name; }
};

TEST_F(InGameMenu, HintCostsAQuarterOnlyWhenBought) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json question = read_state(out("question.json"));
    EXPECT_EQ(question.num("current_puzzle"), 2);
    EXPECT_EQ(question.num("hints_used"), 0);
    // The question over the board, with the score below it.
    EXPECT_TRUE(shows_text(read_png(out("question.png")), "SCORE " + to_text(question.num("score")),
                           8, 187));
    // No: nothing paid; only the time that ran on since costs its 25 a unit.
    const Json refused = read_state(out("refused.json"));
    EXPECT_EQ(refused.num("hints_used"), 0);
    EXPECT_EQ(refused.num("score"), question.num("score") - 25 * (refused.num("time_units") -
                                                                  question.num("time_units")));
    // Yes: a quarter of the score, truncated, while the picture is shown.
    const Json asked = read_state(out("question2.json"));
    const Json bought = read_state(out("bought.json"));
    EXPECT_EQ(bought.num("hints_used"), 1);
    EXPECT_EQ(bought.num("score"), asked.num("score") - asked.num("score") / 4);
    EXPECT_EQ(bought.num("moves"), 0);
}

TEST_F(InGameMenu, SongBoxFollowsTheMusicSwitch) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(read_state(out("songs.json")).num("music_enabled"), 1);
    EXPECT_EQ(read_state(out("song3.json")).num("music_track"), 3);
    EXPECT_EQ(read_state(out("songs_off.json")).num("music_enabled"), 0);
    // The song box covers (178, 30) to (303, 145) only while the music is on.
    const Image closed = read_png(out("menu_open.png"));
    const Image open = read_png(out("songs.png"));
    const Image closed_again = read_png(out("songs_off.png"));
    int changed = 0, back = 0, total = 0;
    for (int y = 30; y < 146; ++y)
        for (int x = 178; x < 304; ++x, ++total) {
            const std::array<uint8_t, 3> before{closed.at(x, y)[0], closed.at(x, y)[1],
                                                closed.at(x, y)[2]};
            changed += !same_colour(open, x, y, before);
            back += same_colour(closed_again, x, y, before);
        }
    EXPECT_GT(changed, total / 2);
    EXPECT_GT(back, total * 9 / 10); // all but the pointer
}

TEST_F(InGameMenu, GridLinesShowAtOnceAndGivingUpZeroesTheScore) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(read_state(out("grid.json")).num("show_grid_lines"), 1);
    const Image grid = read_png(out("grid.png"));
    ASSERT_TRUE(grid.ok());
    const std::array<uint8_t, 3> white{255, 255, 255};
    // Away from the status line and the pointer, every line pixel is white.
    for (int y = 20; y < 180; ++y)
        for (int x : {40, 200, 280, 319})
            ASSERT_TRUE(same_colour(grid, x, y, white)) << x << "," << y;
    for (int x = 200; x < 320; ++x)
        for (int y : {40, 160, 199}) ASSERT_TRUE(same_colour(grid, x, y, white)) << x << "," << y;

    const Json menu = read_state(out("menu.json"));
    ASSERT_GT(menu.num("last_score"), 0);
    const Json gave_up = read_state(out("gave_up.json"));
    EXPECT_EQ(gave_up.num("last_score"), 0);
    EXPECT_EQ(gave_up.num("score"), 0);
    EXPECT_EQ(gave_up.num("current_puzzle"), 2);
    EXPECT_EQ(gave_up.num("total_score"), menu.num("total_score"));
    EXPECT_TRUE(shows_text(read_png(out("gave_up.png")), "SCORE 0", 8, 187));
}

TEST_F(InGameMenu, ClicksAloneExhaustAReplay) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json last = read_state(out("last_click.json"));
    EXPECT_EQ(last.num("current_puzzle"), 1);
    EXPECT_EQ(last.num("moves"), CLICKS_TO_EXHAUST - 1);
    EXPECT_EQ(last.num("score"), 10);

    const Json total = read_state(out("menu.json"));
    const Json exhausted = read_state(out("exhausted.json"));
    EXPECT_EQ(exhausted.num("score"), 0);
    EXPECT_EQ(exhausted.num("last_score"), 0);
    EXPECT_TRUE(shows_text(read_png(out("exhausted.png")),
                           "H-I-G-H-SCORE " + to_text(total.num("total_score")), 19, 189));
    const Image table = read_png(out("table.png"));
    EXPECT_TRUE(shows_text(table, " SCORES PUZZLE NR. 1", 20, 188));
    EXPECT_TRUE(shows_text(table, PLAYER, 20, 103));

    const Json menu = read_state(out("menu_end.json"));
    EXPECT_EQ(menu.num("current_puzzle"), 1);
    EXPECT_EQ(menu.num("highest_puzzle"), 2);
    EXPECT_EQ(menu.num("total_score"), total.num("total_score"));
    EXPECT_EQ(menu.num("last_score"), 0);
}

TEST(OddSavedGame, PuzzleNumbersOutOfRangeAreShownAndPlayedAsPuzzleOne) {
    // current_puzzle 250, highest_puzzle -3, no flags, no scores.
    std::vector<uint8_t> saved(216, 0);
    saved[0] = 250;
    saved[2] = 0xFD;
    saved[3] = 0xFF;
    const std::string workdir = testsupport::make_temp_dir();
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/ODD.PGS", saved));
    // The load field, then the first file of the list (already selected: one click loads it).
    const std::string script =
        startup() + music_off() + click(menu_fields::LOAD) + wait() + click(file_fields::ROWS[0]) +
        wait() + park() + "state loaded.json\nshot loaded.png\n" + click(menu_fields::PLAY) +
        wait() + "state playing.json\n" + "solve\n" + wait() + click(300, 20) + wait() +
        click(CONTINUE_X, CONTINUE_Y) + wait() + "state menu.json\n";
    const RobotRun run = testsupport::run_robot(script, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto state = [&](const char* name) { return read_state(run.out_dir + "/" + name); };

    const Json loaded = state("loaded.json");
    EXPECT_EQ(loaded.num("current_puzzle"), 250);
    EXPECT_EQ(loaded.num("highest_puzzle"), -3);
    const Image shot = read_png(run.out_dir + "/loaded.png");
    EXPECT_TRUE(shows_text(shot, "PUZZLE 1 - -3", 8, 2));
    EXPECT_TRUE(shows_text(shot, "AKTUELL > 250", 242, 2));

    const Json playing = state("playing.json");
    EXPECT_EQ(playing.num("current_puzzle"), 1);
    EXPECT_EQ(playing.num("highest_puzzle"), 1);
    EXPECT_EQ(playing.num("score"), 26000 - 25 * playing.num("time_units"));

    const Json menu = state("menu.json");
    EXPECT_EQ(menu.num("current_puzzle"), 2);
    EXPECT_EQ(menu.num("highest_puzzle"), 2);
    const std::vector<int64_t>& flags = menu.arr("solved_flags");
    for (size_t n = 0; n < flags.size(); ++n) EXPECT_EQ(flags[n], n == 1 ? 1 : 0) << n;
    EXPECT_GT(menu.num("last_score"), 0);
    EXPECT_TRUE(std::filesystem::exists(workdir + "/PUZH.1"));
    remove_run(run, !::testing::Test::HasFailure());
}

TEST(HighscoreScreens, BothPagesShowTheirTablesAndResetWritesTheDefaults) {
    const std::string workdir = testsupport::make_temp_dir();
    const TopEntry puzzle_top{"BEA", 12345, 77.0, 55};
    const TopEntry total_top{"BEA", 54321, 0.0, 9};
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/PUZH.1", table_bytes(0, &puzzle_top)));
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/PUZHIGH.DAT", table_bytes(1, &total_top)));
    const std::string script = startup() + click(HIGHSCORES_X, HIGHSCORES_Y) + wait() + park() +
                               "shot a.png\n" + click(RESET_X, RESET_Y) + wait(200) + park() +
                               "shot a_reset.png\n" + click(CONTINUE_X, CONTINUE_Y) + wait(300) +
                               park() + "shot b.png\n" + click(RESET_X, RESET_Y) + wait(200) +
                               park() + "shot b_reset.png\n" + click(CONTINUE_X, CONTINUE_Y) +
                               wait() + "state menu.json\n";
    const RobotRun run = testsupport::run_robot(script, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto shot = [&](const char* name) { return read_png(run.out_dir + "/" + name); };

    const Image a = shot("a.png");
    EXPECT_TRUE(shows_text(a, " SCORES PUZZLE NR. 1", 120, 188));
    EXPECT_TRUE(shows_text(a, "NAME................SCORE......ZUG..........ZEIT", 20, 90));
    EXPECT_TRUE(shows_text(a, "BEA", 20, 105));
    EXPECT_TRUE(shows_text(a, "12345", 140, 105));
    EXPECT_TRUE(shows_text(a, "55", 212, 105));
    EXPECT_TRUE(shows_text(a, "77", 288, 105));
    EXPECT_TRUE(shows_text(a, "4000", 146, 165)); // the seventh row; slot 0 (3000) is never shown
    const Image a_reset = shot("a_reset.png");
    EXPECT_TRUE(shows_text(a_reset, "ZENTORIKA", 20, 105));
    EXPECT_TRUE(shows_text(a_reset, "9000", 146, 105));

    const Image b = shot("b.png");
    EXPECT_TRUE(shows_text(b, "HIGHSCORES ALLER PUZZLE", 110, 188));
    EXPECT_TRUE(shows_text(b, "BEA", 50, 105));
    EXPECT_TRUE(shows_text(b, "54321", 170, 105));
    EXPECT_TRUE(shows_text(b, "1-", 240, 105));
    EXPECT_TRUE(shows_text(b, "9", 254, 105));
    const Image b_reset = shot("b_reset.png");
    EXPECT_TRUE(shows_text(b_reset, "ZENTORIKA", 50, 105));
    EXPECT_TRUE(shows_text(b_reset, "1", 254, 105));

    EXPECT_EQ(read_bytes(workdir + "/PUZH.1"), table_bytes(0, nullptr));
    EXPECT_EQ(read_bytes(workdir + "/PUZHIGH.DAT"), table_bytes(1, nullptr));
    EXPECT_EQ(read_state(run.out_dir + "/menu.json").num("current_puzzle"), 1);
    remove_run(run, !HasFailure());
}

} // namespace

namespace {

// On the board a click acts 4 pixels right of and below the pointer's position: the arrow is
// drawn with its tip there, with and without a piece in the hand, and at the screen's far
// corner too (cut at the edges).
TEST(RobotBoard, ThePointersTipIsWhereAClickActs) {
    const std::string script = startup() + music_off() + click(menu_fields::PLAY) + wait() +
                               "move 150 90\nwait 100\nshot empty_hand.png\nclick 150 90\n" +
                               "wait 100\nmove 150 90\nwait 100\nshot held.png\n" +
                               "state held.json\nmove 639 199\nwait 100\nshot edge.png\n";
    const RobotRun run = testsupport::run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The arrow: its dark rim down the left edge from the tip, white inside.
    const auto arrow_at = [](const Image& shot, int x, int y) {
        const uint8_t* rim = shot.at(x, y);
        const uint8_t* inside = shot.at(x + 1, y + 2);
        return std::memcmp(rim, shot.at(x, y + 4), 3) == 0 &&
               std::memcmp(rim, shot.at(x + 1, y), 3) == 0 && inside[0] == 255 &&
               inside[1] == 255 && inside[2] == 255 && std::memcmp(rim, inside, 3) != 0;
    };
    const Image empty_hand = read_png(run.out_dir + "/empty_hand.png");
    const Image held = read_png(run.out_dir + "/held.png");
    ASSERT_TRUE(empty_hand.ok() && held.ok());
    EXPECT_TRUE(arrow_at(empty_hand, 154, 94));
    EXPECT_TRUE(arrow_at(held, 154, 94));
    EXPECT_NE(read_state(run.out_dir + "/held.json").num("held_piece"), -1);
    // At the far corner the pointer (clamped to 308, 189) shows its tip at (312, 193), cut.
    const Image edge = read_png(run.out_dir + "/edge.png");
    EXPECT_TRUE(arrow_at(edge, 312, 193));
}

} // namespace
