// The play comforts through the robot: a whole puzzle with the keyboard alone and with a
// gamepad, the pause of a minimised window, the autosave, the help page, and English.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"
#include "tools/robot/script.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// Keyboard or pad: the same moves under their names. In the menu the arrow keys move the
// pointer 4 pixels a press; the d-pad steps from control to control.
struct Controls {
    std::string button, right, left, up, down, solve;
    std::string to_music, to_start; // in the menu, from (156, 96)
    int music_x;
};
const Controls KEYS{"press ctrl",
                    "press alt",
                    "press left",
                    "press up",
                    "press down",
                    "solve keys",
                    repeat("press left", 14) + repeat("press down", 10),
                    repeat("press up", 6),
                    100};
// Down to SPEICHERN, left to SPIELEN, down past ZÄHLER to MUSIK; up to SPIELEN again.
const Controls PAD{"pad a",
                   "pad b",
                   "pad left",
                   "pad up",
                   "pad down",
                   "solve pad",
                   "pad down\npad left\npad down\npad down\n",
                   "pad up\npad up\n",
                   102};

// From the start to the menu, the pointer moved between the letters of the name; then to the
// music switch and off (a song's restart would hold the game 164 ms), and to the start field.
// The pointer starts in the middle (160, 100); each step off the board is 4 pixels.
std::string play_first_puzzle(const Controls& c) {
    return "wait 20000\n" + c.button + "\nwait 3000\ntype TE\n" + c.left + "\n" + c.up +
           "\ntype ST\n" + "key enter\nwait 8000\nstate menu.json\n" + c.to_music +
           "state music.json\n" + c.button + "\nwait 300\n" + c.to_start + "state start.json\n" +
           c.button + "\nwait 3000\nstate board.json\n" + c.solve +
           "\nwait 3000\nstate done.json\n" + c.button + "\nwait 3000\n" + c.right +
           "\nwait 3000\nstate menu2.json\n";
}

void expect_whole_puzzle_played(const RobotRun& run, const Controls& c) {
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto state = [&](const char* name) { return read_state(run.out_dir + "/" + name); };
    // The arrows typed nothing into the name.
    EXPECT_EQ(state("menu.json").str("player_name"), "TEST");
    const Json music = state("music.json");
    EXPECT_EQ(music.num("mouse_x"), c.music_x);
    EXPECT_EQ(music.num("mouse_y"), 136);
    EXPECT_EQ(state("start.json").num("music_enabled"), 0);
    const Json board = state("board.json");
    ASSERT_EQ(board.num("score") + 25 * board.num("time_units"), 26000) << "no puzzle in play";
    std::vector<int16_t> cells;
    for (int64_t p : board.arr("board")) cells.push_back(static_cast<int16_t>(p));
    const auto clicks = static_cast<int64_t>(robot::solve_clicks(cells.data(), 40, -1).size());
    // Every cell step and button press arrived, and nothing else: the table's entry holds
    // exactly the solving clicks.
    const Json done = state("done.json");
    EXPECT_EQ(done.num("highest_puzzle"), 2);
    EXPECT_EQ(done.arr("solved_flags")[1], 1);
    const std::vector<uint8_t> table = read_bytes(run.workdir + "/PUZH.1");
    ASSERT_EQ(table.size(), 280u);
    const uint8_t* top = table.data() + 7 * 35;
    EXPECT_EQ(top[33] | top[34] << 8, clicks);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(top)), "TEST");
    const Json menu = state("menu2.json");
    EXPECT_EQ(menu.num("current_puzzle"), 2);
    EXPECT_EQ(menu.num("last_score"), done.num("last_score"));
}

TEST(Comforts, AWholePuzzleWithTheKeyboardAlone) {
    const RobotRun run = run_robot(play_first_puzzle(KEYS));
    expect_whole_puzzle_played(run, KEYS);
}

TEST(Comforts, TheFileDialogTheGalleryAndTheTablesWithTheKeyboardAlone) {
    // From the middle (160, 100), 4 pixels a press: to SPEICHERN, its NEU button, a name; the
    // gallery; both highscore tables, each closed by Alt (the right button).
    const std::string script =
        "wait 20000\npress ctrl\nwait 3000\ntype KEYS\nkey enter\nwait 8000\n" +
        repeat("press right", 2) + repeat("press down", 3) +
        "press ctrl\nwait 1500\nshot dialog.png\n" + repeat("press left", 20) +
        repeat("press down", 5) +
        "press ctrl\nwait 300\ntype pad\nkey enter\nwait 1500\nstate saved.json\n" +
        repeat("press right", 20) + "press down\n" +
        "state at_gallery.json\npress ctrl\nwait 3000\n" +
        "shot gallery.png\npress ctrl\nwait 3000\nshot menu.png\n" + repeat("press down", 3) +
        "press ctrl\nwait 3000\nshot table.png\npress alt\nwait 3000\nshot total.png\npress alt\n" +
        "wait 3000\nshot menu2.png\nstate menu2.json\n";
    const RobotRun run = run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto shot = [&](const char* name) { return read_png(run.out_dir + "/" + name); };
    EXPECT_TRUE(shows_text(shot("dialog.png"), "SPEICHERN", 236, 44));
    EXPECT_EQ(read_bytes(run.workdir + "/PAD.PGS").size(), 216u);
    EXPECT_EQ(read_state(run.out_dir + "/at_gallery.json").num("mouse_y"), 136);
    EXPECT_FALSE(shows_text(shot("gallery.png"), "AKTUELL > 1", 242, 2));
    EXPECT_TRUE(shows_text(shot("menu.png"), "AKTUELL > 1", 242, 2));
    EXPECT_TRUE(shows_text(shot("table.png"), " SCORES PUZZLE NR. 1", 120, 188));
    EXPECT_TRUE(shows_text(shot("total.png"), "HIGHSCORES ALLER PUZZLE", 110, 188));
    EXPECT_TRUE(shows_text(shot("menu2.png"), "AKTUELL > 1", 242, 2));
    EXPECT_EQ(read_state(run.out_dir + "/menu2.json").str("player_name"), "KEYS");
}

TEST(Comforts, AWholePuzzleWithAGamepad) {
    // Start opens the in-game menu as the right button does (the same screen), B closes it
    // (pressing WEITERSPIELEN), A gives up there; then the puzzle played out.
    const std::string give_up = "wait 20000\npad a\nwait 3000\ntype PAD\nkey enter\nwait 8000\n" +
                                music_off() + click(menu_fields::PLAY) + wait() +
                                "move 56 57\nwait 100\n" +
                                "pad start\nwait 300\nshot by_start.png\npad b\nwait 300\n" +
                                "state resumed.json\nmove 56 57\nwait 100\n" +
                                "down right\nwait 50\nup\nwait 300\nshot by_right.png\n" +
                                "pad a\nwait 3000\nstate gave_up.json\n";
    const RobotRun first = run_robot(give_up);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const Json gave_up = read_state(first.out_dir + "/gave_up.json");
    EXPECT_EQ(gave_up.num("score"), 0);
    EXPECT_EQ(gave_up.num("moves"), 0);
    EXPECT_EQ(gave_up.num("highest_puzzle"), 1);
    EXPECT_EQ(read_state(first.out_dir + "/resumed.json").num("mouse_y"), 135);
    const auto by_start = read_bytes(first.out_dir + "/by_start.png");
    ASSERT_FALSE(by_start.empty());
    EXPECT_EQ(by_start, read_bytes(first.out_dir + "/by_right.png"));

    expect_whole_puzzle_played(run_robot(play_first_puzzle(PAD)), PAD);

    // On the board (a screen without controls to step to) the stick glides, faster the longer
    // it is held.
    const RobotRun stick = run_robot(startup() + music_off() + click(menu_fields::PLAY) + wait() +
                                     "move 160 100\nwait 100\nstick -32767 0\nwait 300\n"
                                     "stick 0 0\nstate short.json\nmove 160 100\nwait 100\n"
                                     "stick -32767 0\nwait 600\nstick 0 0\nstate long.json\n");
    ASSERT_EQ(stick.exit_code, 0) << stick.output;
    const int64_t short_way = 160 - read_state(stick.out_dir + "/short.json").num("mouse_x");
    const int64_t long_way = 160 - read_state(stick.out_dir + "/long.json").num("mouse_x");
    EXPECT_GT(short_way, 30);
    EXPECT_GT(long_way, 2 * short_way);
}

TEST(Comforts, AMinimisedWindowStopsTheMachineAndItGoesOnWhereItStopped) {
    // The same puzzle twice, once with the window minimised for a minute on the way: both end
    // in the same state, and the music recorded from before the pause is the same to the byte.
    auto script = [](bool minimise) {
        return startup() + click(menu_fields::PLAY) + wait() +
               "audio music.wav\nstate before.json\n" +
               (minimise ? "window minimise\nwait 60000\nwindow restore\nwindow blur\nwait 5000\n"
                           "window focus\n"
                         : "") +
               "wait 2000\nstate after.json\n";
    };
    const RobotRun paused = run_robot(script(true));
    const RobotRun straight = run_robot(script(false));
    ASSERT_EQ(paused.exit_code, 0) << paused.output;
    ASSERT_EQ(straight.exit_code, 0) << straight.output;
    const Json before = read_state(paused.out_dir + "/before.json");
    const Json after = read_state(paused.out_dir + "/after.json");
    EXPECT_EQ(after.num("time_ms") - before.num("time_ms"), 2000);
    EXPECT_LE(after.num("time_units") - before.num("time_units"), 4);
    EXPECT_EQ(read_bytes(paused.out_dir + "/after.json"),
              read_bytes(straight.out_dir + "/after.json"));
    const auto music = read_bytes(paused.out_dir + "/music.wav");
    EXPECT_GT(music.size(), 100000u);
    EXPECT_EQ(music, read_bytes(straight.out_dir + "/music.wav"));

    // Switched off, the same minute counts: about 100 time units.
    const RobotRun on = run_robot(script(true), "", 1, "", "--no-pause");
    ASSERT_EQ(on.exit_code, 0) << on.output;
    const Json kept = read_state(on.out_dir + "/after.json");
    EXPECT_EQ(kept.num("time_ms") - read_state(on.out_dir + "/before.json").num("time_ms"), 67000);
    EXPECT_GT(kept.num("time_units") - read_state(on.out_dir + "/before.json").num("time_units"),
              100);
}

// The menu's save field and a new name typed in the dialog, then ENDE.
const std::string SAVE_AS_HAND = click(menu_fields::SAVE) + wait(1000) +
                                 click(file_fields::NEW_NAME) + wait(300) +
                                 "type hand\nkey enter\nwait 1500\n";
const std::string ENDE = click(menu_fields::QUIT) + wait(1000);

// The progress PROGRESS.DAT keeps under a name (its 216 bytes), empty when it has none.
std::vector<uint8_t> progress_of(const std::string& dir, const std::string& name) {
    const auto bytes = read_bytes(dir + "/PROGRESS.DAT");
    constexpr size_t HEADER = 8, RECORD = 21 + 216;
    if (bytes.size() < HEADER) return {};
    const size_t count = bytes[6] | (bytes[7] << 8);
    for (size_t i = 0; i < count && HEADER + (i + 1) * RECORD <= bytes.size(); ++i) {
        const auto* record = bytes.data() + HEADER + i * RECORD;
        if (name == reinterpret_cast<const char*>(record)) return {record + 21, record + RECORD};
    }
    return {};
}

std::vector<uint8_t> progress_bytes(const Json& state) {
    std::vector<uint8_t> b(216, 0);
    const auto put = [&](size_t at, int64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, state.num("current_puzzle"), 2);
    put(2, state.num("highest_puzzle"), 2);
    const auto flags = state.arr("solved_flags");
    for (size_t i = 0; i < flags.size() && i < 200; ++i) b[4 + i] = static_cast<uint8_t>(flags[i]);
    put(208, state.num("last_score"), 4);
    put(212, state.num("total_score"), 4);
    return b;
}

std::vector<uint8_t> fresh_progress() {
    std::vector<uint8_t> fresh(216, 0);
    fresh[0] = fresh[2] = 1;
    return fresh;
}

TEST(Comforts, TheProgressGoesOnUnderTheNameTypedAndNeverIntoASavedGame) {
    // Puzzle 1 solved, then SPEICHERN and its save button at once: the list holds no autosave,
    // so the button asks for a name.
    const std::string solve_one = startup() + music_off() + click(menu_fields::PLAY) + wait() +
                                  "solve\n" + wait() + click(150, 100) + wait() +
                                  click(160, 100, "right") + wait() + "state menu.json\n";
    const std::string save_button = click(menu_fields::SAVE) + wait(1000) +
                                    click(file_fields::LOAD_SAVE) + wait(300) +
                                    "type hand\nkey enter\n" + wait(1500);
    const RobotRun run = run_robot(solve_one + save_button + ENDE);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string dir = run.workdir;
    const Json menu = read_state(run.out_dir + "/menu.json");
    ASSERT_EQ(menu.num("highest_puzzle"), 2);
    const auto hand = read_bytes(dir + "/HAND.PGS");
    EXPECT_EQ(hand, progress_bytes(menu));
    int saves = 0;
    for (const auto& e : fs::directory_iterator(dir)) saves += e.path().extension() == ".PGS";
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(progress_of(dir, PLAYER), hand);

    // The next start with the same name goes on at puzzle 2 without LADEN; ENDE at once keeps it.
    const std::string at_menu = startup() + "state start.json\n";
    RobotRun next = run_robot(at_menu + ENDE, dir);
    ASSERT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(progress_bytes(read_state(next.out_dir + "/start.json")), hand);
    EXPECT_EQ(progress_of(dir, PLAYER), hand);
    EXPECT_EQ(read_bytes(dir + "/HAND.PGS"), hand);

    // An older saved game loaded to replay puzzle 1: the further progress stays the name's.
    ASSERT_TRUE(testsupport::write_bytes(dir + "/OLD.PGS", fresh_progress()));
    next = run_robot(startup() + click(menu_fields::LOAD) + wait(1000) +
                         click(file_fields::ROWS[1]) + wait(200) + click(file_fields::ROWS[1]) +
                         wait(1500) + "state loaded.json\n" + ENDE,
                     dir);
    ASSERT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(read_state(next.out_dir + "/loaded.json").num("highest_puzzle"), 1);
    EXPECT_EQ(progress_of(dir, PLAYER), hand);

    // Another player of the folder starts afresh, and both keep their own.
    next = run_robot(startup_as("ZWEI") + "state start.json\n" + click(menu_fields::PLAY) + wait() +
                         "solve 3\nwindow close\n",
                     dir);
    ASSERT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(progress_bytes(read_state(next.out_dir + "/start.json")), fresh_progress());
    EXPECT_EQ(progress_of(dir, "ZWEI"), fresh_progress());
    EXPECT_EQ(progress_of(dir, PLAYER), hand);

    // Switched off, the designed game: a fresh start, and nothing written.
    const auto before = read_bytes(dir + "/PROGRESS.DAT");
    next = run_robot(at_menu + ENDE, dir, 1, "", "--no-autosave");
    ASSERT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(progress_bytes(read_state(next.out_dir + "/start.json")), fresh_progress());
    EXPECT_EQ(read_bytes(dir + "/PROGRESS.DAT"), before);
}

TEST(Comforts, TheAutosaveWritesOnGiveUpAndCloseAndSaysWhenItCannot) {
    // Closed during the intro: nothing of this session to keep.
    const std::string dir = testsupport::make_temp_dir();
    RobotRun run = run_robot("wait 5000\nwindow close\n", dir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(fs::exists(dir + "/PROGRESS.DAT"));

    // Closed in the middle of a puzzle: the progress without the running score.
    run = run_robot(startup() + click(menu_fields::PLAY) + wait() + "solve 5\nwindow close\n", dir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(progress_of(dir, PLAYER), fresh_progress());

    // Given up in the in-game menu: written at once.
    const std::string give_up = click(menu_fields::PLAY) + wait() + click(150, 100, "right") +
                                wait(300) + click(game_menu_fields::OPTIONS[0]) + wait();
    const std::string give_up_dir = testsupport::make_temp_dir();
    run = run_robot(startup() + give_up + "state menu.json\n", give_up_dir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(progress_of(give_up_dir, PLAYER), fresh_progress());

    // Switched off: no file.
    run = run_robot(startup() + ENDE, "", 1, "", "--no-autosave");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(fs::exists(run.workdir + "/PROGRESS.DAT"));

    // A directory the game may not write: the old file stays whole, and the player is told on
    // the screen and on the terminal. (As root, the robot runs as nobody, to whom the directory
    // is closed.)
    const std::string locked = testsupport::make_temp_dir();
    for (const auto& e : fs::directory_iterator(testsupport::data_dir()))
        fs::copy_file(e.path(), fs::path(locked) / e.path().filename());
    const auto old = read_bytes(give_up_dir + "/PROGRESS.DAT");
    ASSERT_TRUE(testsupport::write_bytes(locked + "/PROGRESS.DAT", old));
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const std::string script =
        startup() + give_up + "move 300 10\nwait 100\nshot told.png\n" + "state menu.json\n" + ENDE;
    run = geteuid() == 0 ? testsupport::run_robot_as(65534, script, locked)
                         : run_robot(script, locked);
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(read_state(run.out_dir + "/menu.json").str("player_name"), PLAYER); // it got that far
    EXPECT_EQ(read_bytes(locked + "/PROGRESS.DAT"), old);
    EXPECT_TRUE(
        shows_text(read_png(run.out_dir + "/told.png"), "FORTSCHRITT NICHT GESPEICHERT!", -1, 96));
    EXPECT_NE(run.output.find("the progress of SPIELER was not saved in PROGRESS.DAT"),
              std::string::npos)
        << run.output;

    // SPEICHERN there: the save that did not land is said over the menu and on the terminal.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const std::string save = startup() + SAVE_AS_HAND + "move 300 10\nwait 100\nshot told.png\n";
    run = geteuid() == 0 ? testsupport::run_robot_as(65534, save, locked) : run_robot(save, locked);
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(fs::exists(locked + "/HAND.PGS"));
    EXPECT_TRUE(
        shows_text(read_png(run.out_dir + "/told.png"), "SPEICHERN FEHLGESCHLAGEN!", -1, 96));
    EXPECT_NE(run.output.find("HAND.PGS was not saved: Permission denied"), std::string::npos)
        << run.output;
}

int64_t frames(const Json& s) { return s.num("time_units") * 41 + s.num("frame_counter"); }

TEST(Comforts, F1ShowsTheHelpAndGivesBackTheScreenAsItWas) {
    // Counters and score hidden, so that the board's texts do not move with the time.
    const std::string script =
        startup() + music_off() + click(menu_fields::COUNTERS) + wait(200) +
        click(menu_fields::SCORE) + wait(200) + click(menu_fields::PLAY) + wait() +
        "solve 3\nmove 150 90\nwait 100\n" +
        "state before.json\nshot before.png\npress f1\nwait 300\nshot help.png\nwait 20000\n" +
        "state in_help.json\nkey x\nwait 10\nstate after.json\nshot after.png\n" +
        // In the menu too, closed by a click on the start field that the menu does not take.
        click(150, 100, "right") + wait(300) + click(game_menu_fields::OPTIONS[0]) + wait() +
        "move 102 110\nwait 100\n" +
        "shot menu.png\npress f1\nwait 300\nclick 102 110\nwait 300\nstate menu_after.json\n" +
        "shot menu_after.png\n";
    const RobotRun run = run_robot(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto state = [&](const char* name) { return read_state(run.out_dir + "/" + name); };
    const Json before = state("before.json"), after = state("after.json");
    // 20 seconds in the help, and only the frames of the key presses counted.
    EXPECT_LE(frames(after) - frames(before), 5);
    EXPECT_EQ(after.num("score"),
              before.num("score") - 25 * (after.num("time_units") - before.num("time_units")));
    for (const char* key : {"moves", "held_piece", "correct_count", "hints_used"})
        EXPECT_EQ(after.num(key), before.num(key)) << key;
    EXPECT_EQ(after.arr("board"), before.arr("board"));
    EXPECT_EQ(read_bytes(run.out_dir + "/after.png"), read_bytes(run.out_dir + "/before.png"));
    const Image help = read_png(run.out_dir + "/help.png");
    // Nineteen lines, 8 pixels apart from y 26.
    EXPECT_TRUE(shows_text(help, "DIE HAND", 6, 26));
    EXPECT_TRUE(shows_text(help, "KLICK EIN TEIL: ES LIEGT IN DER HAND. EIN KLICK", 10, 34));
    // The score's numbers are the game's own (a time unit of 41 frames at 70 Hz: 0,6 s).
    EXPECT_TRUE(shows_text(
        help, "LEEREN ZELLE LEGST DU ES AB. JEDER KLICK: -" + std::to_string(MOVE_COST) + ".", 10,
        50));
    EXPECT_TRUE(shows_text(help,
                           "START " + std::to_string(START_SCORE) + " + " +
                               std::to_string(PUZZLE_BONUS) + " JE PUZZLE, ALLE 0,6 S -" +
                               std::to_string(TIME_COST) + ".",
                           10, 90));
    // The keys that reach the screens' controls.
    EXPECT_TRUE(shows_text(help,
                           "TAB: N\x8E"
                           "CHSTER KNOPF  ENTER: DR\x9A"
                           "CKEN  ESC: ZUR\x9A"
                           "CK",
                           10, 154));
    EXPECT_TRUE(shows_text(help, "START: SPIELMEN\x9A  BACK ODER F1: HILFE", 10, 170));
    // The click that closed the help did not start the puzzle.
    EXPECT_EQ(state("menu_after.json").num("score"), 0);
    EXPECT_EQ(read_bytes(run.out_dir + "/menu_after.png"), read_bytes(run.out_dir + "/menu.png"));
}

TEST(Comforts, EnglishTextsAndPicturesWithTheSameFiles) {
    const std::string script =
        "wait 20000\nshot klick.png\nclick 300 60\ntype " + std::string(PLAYER) +
        "\nkey enter\nwait 8000\n" + park() + "shot menu.png\n" + music_off() +
        click(menu_fields::PLAY) + wait() + "solve 21\n" + park() + "state board.json\n" +
        "shot board.png\nsolve\n" + wait() + park() + "state done.json\n" + "shot done.png\n" +
        click(150, 100) + wait() + park() + "shot table.png\n" + click(CONTINUE_X, CONTINUE_Y) +
        wait() + SAVE_AS_HAND;
    const RobotRun en = run_robot(script, "", 1, "", "--lang en");
    const RobotRun de = run_robot(script);
    ASSERT_EQ(en.exit_code, 0) << en.output;
    ASSERT_EQ(de.exit_code, 0) << de.output;
    const auto shot = [&](const char* name) { return read_png(en.out_dir + "/" + name); };
    EXPECT_TRUE(shows_text(shot("klick.png"), "CLICK", 2, 190));
    const Image menu = shot("menu.png");
    EXPECT_TRUE(shows_text(menu, "CURRENT > 1", 242, 2));
    EXPECT_TRUE(shows_text(menu, "HIGHSCORE 0", 208, 187));
    EXPECT_TRUE(shows_text(menu, "PLAY", 112, 107)); // the menu picture's own label
    EXPECT_TRUE(shows_text(menu, "NEW GAME", 179, 160));
    const Json board = read_state(en.out_dir + "/board.json");
    const Image board_shot = shot("board.png");
    EXPECT_TRUE(shows_text(board_shot, "MOVE 21", 8, 8));
    EXPECT_TRUE(shows_text(board_shot, "HINTS 0", 58, 8));
    EXPECT_TRUE(
        shows_text(board_shot, "CORRECT " + std::to_string(board.num("correct_count")), 183, 8));
    EXPECT_TRUE(shows_text(board_shot, "TIME " + std::to_string(board.num("time_units")), 263, 8));
    const std::string score =
        std::to_string(read_state(en.out_dir + "/done.json").num("last_score"));
    EXPECT_TRUE(shows_text(shot("done.png"), "SCORE REACHED --->  " + score, 19, 29));
    EXPECT_TRUE(shows_text(shot("done.png"), "NEW H-I-G-H-SCORE --->  " + score, 39, 39));
    EXPECT_TRUE(shows_text(shot("table.png"), " SCORES PUZZLE NO. 1", 20, 188));
    // The German game is the German game; the files are the same in both.
    EXPECT_TRUE(shows_text(read_png(de.out_dir + "/menu.png"), "AKTUELL > 1", 242, 2));
    for (const char* file : {"PUZH.1", "PUZHIGH.DAT", "HAND.PGS", "PROGRESS.DAT"}) {
        const auto bytes = read_bytes(en.workdir + "/" + file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, read_bytes(de.workdir + "/" + file)) << file;
    }
}

} // namespace
