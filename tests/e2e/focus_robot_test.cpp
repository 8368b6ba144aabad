// Every screen by keyboard and gamepad, played by the robot: Tab and Shift+Tab from control to
// control, Enter and A to press, Esc and B to cancel or go on; and a switch's word that clicks
// like its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

struct At {
    int64_t x, y;
};
At pointer(const Json& state) { return {state.num("mouse_x"), state.num("mouse_y")}; }
#define EXPECT_AT(state, X, Y)                                                                     \
    do {                                                                                           \
        const At at_ = pointer(state);                                                             \
        EXPECT_EQ(at_.x, X);                                                                       \
        EXPECT_EQ(at_.y, Y);                                                                       \
    } while (0)

TEST(Focus, AWholeRoundWithTabEnterAndEscAlone) {
    const std::string script =
        startup() + "state start.json\npress tab\nstate first.json\n" + repeat("press tab", 2) +
        "state play.json\npress backtab\nstate back.json\n" +
        // From the right arrow on: PLAY, SAVE, COUNTERS, LOAD, MUSIC.
        repeat("press tab", 5) + "press enter\nwait 300\nstate music.json\n" +
        "press backtab\npress enter\n" + wait() + "state dialog.json\npress esc\n" + wait() +
        "state cancelled.json\npress tab\nstate menu_again.json\n" + repeat("press tab", 2) +
        "press enter\n" + wait() + "state board.json\npress tab\nstate board_tab.json\n" +
        click(150, 100, "right") + wait(500) + "press esc\nwait 300\nstate resumed.json\n" +
        "solve\n" + wait() + "state result.json\npress esc\n" + wait() +
        "state table.json\npress enter\n" + wait() + "state menu.json\n";
    const RobotRun run = run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto state = [&](const char* name) { return read_state(run.out_dir + "/" + name); };
    EXPECT_AT(state("first.json"), 71, 127); // the left arrow
    EXPECT_AT(state("play.json"), 102, 110); // SPIELEN, after the right arrow
    EXPECT_AT(state("back.json"), 248, 127); // Shift+Tab: the right arrow again
    EXPECT_EQ(state("music.json").num("music_enabled"), 0);
    EXPECT_AT(state("music.json"), 102, 136);
    EXPECT_AT(state("dialog.json"), 168, 123);    // Enter on LADEN opened the dialog
    EXPECT_AT(state("cancelled.json"), 214, 130); // Esc pressed Abbruch
    // Back in the menu its own controls are the ones Tab reaches.
    EXPECT_AT(state("menu_again.json"), 71, 127);
    const Json board = state("board.json");
    ASSERT_EQ(board.num("score") + 25 * board.num("time_units"), 26000) << "no puzzle in play";
    // On the board Tab is the game's key: the pointer stays.
    EXPECT_AT(state("board_tab.json"), board.num("mouse_x"), board.num("mouse_y"));
    // Esc in the in-game menu is "play on": the puzzle went on and was solved.
    EXPECT_AT(state("resumed.json"), 56, 135);
    EXPECT_EQ(state("result.json").num("highest_puzzle"), 2);
    EXPECT_AT(state("table.json"), 284, 190); // Esc on the result table: go on
    const Json menu = state("menu.json");
    EXPECT_EQ(menu.num("current_puzzle"), 2);
    EXPECT_GT(menu.num("last_score"), 0);
    EXPECT_TRUE(fs::exists(run.workdir + "/PUZH.1"));
}

TEST(Focus, AWholeRoundWithTheGamepadAlone) {
    // The d-pad goes by direction: from KLICK's place (300, 60) down to the right arrow, left
    // to LADEN and on to the counters' switch, down to the music's.
    const std::string script =
        startup() + "state start.json\npad down\nstate arrow.json\npad left\npad left\n" +
        "pad a\nwait 300\nstate counters.json\npad down\npad a\nwait 300\nstate music.json\n" +
        "pad up\npad up\npad up\nstate play.json\npad a\n" + wait() + "state board.json\n" +
        // On the board B is the right button: the in-game menu; there B is "play on".
        "pad b\nwait 500\npad down\npad b\nwait 300\nstate resumed.json\nsolve pad\n" + wait() +
        "state result.json\npad b\n" + wait() + "pad b\n" + wait() + "state menu.json\n";
    const RobotRun run = run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto state = [&](const char* name) { return read_state(run.out_dir + "/" + name); };
    EXPECT_AT(state("arrow.json"), 248, 127);
    const Json counters = state("counters.json");
    EXPECT_AT(counters, 102, 123);
    EXPECT_NE(counters.num("show_counters"), state("start.json").num("show_counters"));
    EXPECT_EQ(state("music.json").num("music_enabled"), 0);
    EXPECT_AT(state("play.json"), 102, 110); // nothing above SPIELEN: it stays
    const Json board = state("board.json");
    ASSERT_EQ(board.num("score") + 25 * board.num("time_units"), 26000) << "no puzzle in play";
    EXPECT_AT(state("resumed.json"), 56, 135);
    EXPECT_EQ(state("result.json").num("highest_puzzle"), 2);
    EXPECT_EQ(state("menu.json").num("current_puzzle"), 2);
}

TEST(Focus, ASwitchsWordClicksLikeItsBox) {
    // ZÄHLER and MUSIK in the menu, ZÄHLER and GITTERLINIEN in the in-game menu, each clicked on
    // its word; the space between the word and the buttons beside it does nothing.
    const std::string script =
        startup() + "state start.json\n" + click(130, 123) + wait(200) + click(120, 136) +
        wait(300) + "state words.json\n" + click(161, 123) + wait(200) + "state gap.json\n" +
        click(menu_fields::PLAY) + wait() + click(150, 100, "right") + wait(500) + click(100, 70) +
        wait(200) + click(140, 122) + wait(200) + "state game_menu.json\n";
    const RobotRun run = run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto state = [&](const char* name) { return read_state(run.out_dir + "/" + name); };
    const Json start = state("start.json"), words = state("words.json");
    EXPECT_NE(words.num("show_counters"), start.num("show_counters"));
    EXPECT_EQ(words.num("music_enabled"), 0);
    EXPECT_EQ(state("gap.json").num("show_counters"), words.num("show_counters"));
    const Json game_menu = state("game_menu.json");
    EXPECT_EQ(game_menu.num("show_counters"), start.num("show_counters"));
    EXPECT_NE(game_menu.num("show_grid_lines"), start.num("show_grid_lines"));
}

TEST(Focus, ASongsNameInTheSongBoxPicksItLikeItsBox) {
    const RobotRun run = run_robot(startup() + click(menu_fields::PLAY) + wait() +
                                   click(150, 100, "right") + wait(500) + "state before.json\n" +
                                   click(250, 122) + wait(500) + "state song.json\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_NE(read_state(run.out_dir + "/before.json").num("music_track"), 5);
    EXPECT_EQ(read_state(run.out_dir + "/song.json").num("music_track"), 5);
}

TEST(Focus, TheQuestionsTakeTabAndTheirCancelIsNo) {
    // The hint question: Tab to JA, Esc is NEIN; the hint is neither shown nor paid for.
    const RobotRun hint =
        run_robot(startup() + music_off() + click(menu_fields::PLAY) + wait() +
                  "state board.json\nmove 300 20\nkey space\nwait 500\npress tab\n" +
                  "state yes.json\npress esc\nwait 500\nstate no.json\n");
    ASSERT_EQ(hint.exit_code, 0) << hint.output;
    const auto state = [](const RobotRun& run, const char* name) {
        return read_state(run.out_dir + "/" + name);
    };
    EXPECT_AT(state(hint, "yes.json"), 110, 104);
    const Json no = state(hint, "no.json");
    EXPECT_AT(no, 176, 104);
    EXPECT_EQ(no.num("hints_used"), 0);
    EXPECT_GT(no.num("score"), state(hint, "board.json").num("score") * 3 / 4);

    // The new-game question: Tab twice to NEIN, Enter; back in the menu, whose Tab order holds.
    const RobotRun question =
        run_robot(startup() + click(menu_fields::NEW_GAME) + wait() + "press tab\npress tab\n" +
                  "state no.json\npress enter\n" + wait() + "press tab\nstate menu.json\n");
    ASSERT_EQ(question.exit_code, 0) << question.output;
    EXPECT_AT(state(question, "no.json"), 220, 182);
    EXPECT_AT(state(question, "menu.json"), 71, 127);
}

} // namespace

TEST(Focus, EscAndBLeaveTheGalleryAsItsRightButtonDoes) {
    // Two puzzles solved, so the gallery has a second picture that Esc or B must not reach.
    const std::string solve_one = click(menu_fields::PLAY) + wait() + "solve\n" + wait() +
                                  "press esc\n" + wait() + "press enter\n" + wait();
    const std::string gallery = click(menu_fields::GALLERY) + wait(2500) + "state shown.json\n";
    for (const char* leave : {"press esc", "pad b"}) {
        SCOPED_TRACE(leave);
        const RobotRun run = run_robot(startup() + music_off() + solve_one + solve_one + gallery +
                                       leave + "\n" + wait() + "press tab\nstate after.json\n");
        ASSERT_EQ(run.exit_code, 0) << run.output;
        const Json shown = read_state(run.out_dir + "/shown.json");
        const Json after = read_state(run.out_dir + "/after.json");
        ASSERT_EQ(shown.arr("solved_flags")[2], 1) << "puzzle 2 was not solved";
        EXPECT_EQ(after.num("archive_record"), shown.num("archive_record")) << "a next picture";
        EXPECT_AT(after, 102, 150); // back in the menu: Tab goes from GALERIE to SCORE
    }
}
