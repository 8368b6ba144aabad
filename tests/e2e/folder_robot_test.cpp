// The player's folder through the robot: a second game in it, leftovers of cut-off writes, and
// highscore tables that exist but cannot be read.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

constexpr unsigned NOBODY = 65534;

// Puzzle 1 from the menu to its result, back in the menu.
std::string solve_puzzle_one() {
    return music_off() + click(menu_fields::PLAY) + wait() + "solve\n" + wait() + click(150, 100) +
           wait() + park() + "shot result.png\n" + click(CONTINUE_X, CONTINUE_Y) + wait() +
           "state menu.json\n";
}

// A table of eight entries of the given name, 10000 and up.
std::vector<uint8_t> real_table(const char* name) {
    std::vector<uint8_t> out;
    for (int slot = 0; slot < 8; ++slot) {
        uint8_t entry[35] = {};
        snprintf(reinterpret_cast<char*>(entry), 21, "%s%d", name, slot);
        const uint32_t score = 10000u + 1000u * static_cast<uint32_t>(slot);
        for (int i = 0; i < 4; ++i) entry[21 + i] = static_cast<uint8_t>(score >> (8 * i));
        entry[33] = 9;
        out.insert(out.end(), entry, entry + 35);
    }
    return out;
}

int count_entries_named(const std::vector<uint8_t>& table, const std::string& name) {
    int n = 0;
    for (size_t at = 0; at + 35 <= table.size(); at += 35)
        n += name == reinterpret_cast<const char*>(table.data() + at);
    return n;
}

void remove_run_if_passed(const RobotRun& run) {
    if (::testing::Test::HasFailure()) return;
    std::error_code ec;
    fs::remove_all(run.out_dir, ec);
    fs::remove_all(run.workdir, ec);
}

// Both tables exist and cannot be read (no permission). A result is shown as usual and
// written into neither: both keep their bytes, and the terminal says why.
TEST(PlayerFolder, UnreadableTablesKeepTheirBytesAfterAResult) {
    const std::string workdir = testsupport::make_temp_dir();
    const std::vector<uint8_t> puzzle = real_table("P");
    const std::vector<uint8_t> total = real_table("T");
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/PUZH.1", puzzle));
    ASSERT_TRUE(testsupport::write_bytes(workdir + "/PUZHIGH.DAT", total));
    const std::string script = startup() + solve_puzzle_one();
    RobotRun run;
    if (geteuid() == 0) {
        // Root reads everything: the game runs as another user, in a folder of its own that
        // holds root's files with no access for others.
        ASSERT_EQ(chown(workdir.c_str(), NOBODY, NOBODY), 0);
        ASSERT_EQ(chmod((workdir + "/PUZH.1").c_str(), 0600), 0);
        ASSERT_EQ(chmod((workdir + "/PUZHIGH.DAT").c_str(), 0600), 0);
        run = testsupport::run_robot_as(NOBODY, script, workdir);
    } else {
        ASSERT_EQ(chmod((workdir + "/PUZH.1").c_str(), 0), 0);
        ASSERT_EQ(chmod((workdir + "/PUZHIGH.DAT").c_str(), 0), 0);
        run = testsupport::run_robot(script, workdir);
    }
    ASSERT_EQ(run.exit_code, 0) << run.output;
    chmod((workdir + "/PUZH.1").c_str(), 0600);
    chmod((workdir + "/PUZHIGH.DAT").c_str(), 0600);

    EXPECT_EQ(read_bytes(workdir + "/PUZH.1"), puzzle);
    EXPECT_EQ(read_bytes(workdir + "/PUZHIGH.DAT"), total);
    EXPECT_NE(run.output.find("PUZH.1 is not written"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("PUZHIGH.DAT is not written"), std::string::npos) << run.output;
    // The result still counts and is shown, in the table the game had in memory.
    EXPECT_EQ(read_state(run.out_dir + "/menu.json").num("highest_puzzle"), 2);
    EXPECT_TRUE(shows_text(read_png(run.out_dir + "/result.png"), PLAYER, 20, 103));
    for (const auto& e : fs::directory_iterator(workdir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    remove_run_if_passed(run);
}

// Temporary files that cut-off writes left behind go at the start; files of the player that
// merely look like them stay, and so does whatever a link among them points to.
TEST(PlayerFolder, StartUpRemovesOnlyOurOwnStaleTemporaryFiles) {
    const std::string workdir = testsupport::make_temp_dir();
    const std::string outside = testsupport::make_temp_dir();
    const std::vector<std::string> stale = {".K2.PGS.4242.tmp", ".PUZHIGH.DAT.17.tmp",
                                            ".PUZH.12.99999.tmp", ".A.1234.tmp"};
    const std::vector<std::string> kept = {
        "K2.PGS.4242.tmp",  // not hidden
        ".k2.pgs.4242.tmp", // our names are upper case
        ".K2.PGS.tmp",      // no process number
        ".K2.PGS.12a4.tmp", // not a number
        ".K2.PGS.4242.tmp.bak", ".NOTES.TXT.1.TMP", ".TOO-LONG-NAME.PGS.1.tmp",
        ".K2.PGS.4242.tmpx",    "MEINS.PGS",
    };
    for (const std::string& name : stale)
        ASSERT_TRUE(testsupport::write_bytes(workdir + "/" + name, {1, 2, 3}));
    for (const std::string& name : kept)
        ASSERT_TRUE(testsupport::write_bytes(workdir + "/" + name, {4, 5}));
    // A link and a folder with our kind of name are not files we wrote.
    ASSERT_TRUE(testsupport::write_bytes(outside + "/target", {7}));
    fs::create_symlink(outside + "/target", workdir + "/.LINK.PGS.5.tmp");
    fs::create_directory(workdir + "/.DIR.PGS.6.tmp");

    const RobotRun run = testsupport::run_robot("wait 2000\n", workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(workdir + "/" + name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(read_bytes(workdir + "/" + name), std::vector<uint8_t>({4, 5})) << name;
    EXPECT_TRUE(fs::is_symlink(workdir + "/.LINK.PGS.5.tmp"));
    EXPECT_EQ(read_bytes(outside + "/target"), std::vector<uint8_t>({7}));
    EXPECT_TRUE(fs::is_directory(workdir + "/.DIR.PGS.6.tmp"));
    if (!::testing::Test::HasFailure()) fs::remove_all(outside);
    remove_run_if_passed(run);
}

// Two games in one folder: the second refuses to start while the first runs, so the first
// one's result cannot be lost; once the first has ended, the second plays and both results
// are in the tables.
TEST(PlayerFolder, ASecondGameInTheSameFolderRefusesToStart) {
    const std::string workdir = testsupport::make_temp_dir();
    const std::string first_out = testsupport::make_temp_dir();
    {
        std::ofstream f(first_out + "/script.robot");
        f << startup() << "halt\n" << solve_puzzle_one();
    }
    const std::string command = "cd '" + first_out + "' && exec " +
                                testsupport::robot_command(first_out + "/script.robot", workdir) +
                                " > robot.log 2>&1";
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The first game halts itself in its menu, holding the folder, while the second one tries.
    int stopped = 0;
    ASSERT_EQ(waitpid(first, &stopped, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(stopped)) << "the first game ended before it reached its menu";
    const RobotRun refused = testsupport::run_robot(startup() + solve_puzzle_one(), workdir);
    ASSERT_EQ(kill(first, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(refused.exit_code, 3);
    EXPECT_NE(refused.output.find("already running in this folder"), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(refused.out_dir + "/menu.json"));
    const std::vector<uint8_t> after_first = read_bytes(workdir + "/PUZH.1");
    EXPECT_EQ(count_entries_named(after_first, PLAYER), 1);

    // The first game has ended: now the second one runs, and its result joins the first. (The
    // autosave off: with it the same name would go on at puzzle 2.)
    const RobotRun second =
        testsupport::run_robot(startup() + solve_puzzle_one(), workdir, 2, "", "--no-autosave");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(count_entries_named(read_bytes(workdir + "/PUZH.1"), PLAYER), 2);
    EXPECT_EQ(count_entries_named(read_bytes(workdir + "/PUZHIGH.DAT"), PLAYER), 2);
    if (!::testing::Test::HasFailure()) fs::remove_all(first_out);
    remove_run_if_passed(refused);
    remove_run_if_passed(second);
}

// Links planted in the player's folder under the names the game writes: a result and a save
// replace the links with files of their own, and what the links point to stays as it was.
TEST(PlayerFolder, WritesReplaceLinksAndNeverWriteThroughThem) {
    const std::string workdir = testsupport::make_temp_dir();
    const std::string outside = testsupport::make_temp_dir();
    const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
    for (const char* name : {"PUZH.1", "PUZHIGH.DAT", "K2.PGS"}) {
        ASSERT_TRUE(testsupport::write_bytes(outside + "/" + name, precious));
        fs::create_symlink(outside + "/" + name, workdir + "/" + name);
    }
    // The save field, a new name typed: K2.PGS (the dialog lists no links).
    const std::string script = startup() + solve_puzzle_one() + click(menu_fields::SAVE) +
                               wait(800) + click(file_fields::NEW_NAME) + wait(200) +
                               "type k2\nkey enter\n" + wait(1500);
    const RobotRun run = testsupport::run_robot(script, workdir);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    for (const char* name : {"PUZH.1", "PUZHIGH.DAT", "K2.PGS"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_bytes(outside + "/" + name), precious);
        EXPECT_FALSE(fs::is_symlink(workdir + "/" + name));
    }
    EXPECT_EQ(read_bytes(workdir + "/PUZH.1").size(), 280u);
    EXPECT_EQ(read_bytes(workdir + "/PUZHIGH.DAT").size(), 280u);
    EXPECT_EQ(read_bytes(workdir + "/K2.PGS").size(), 216u);
    if (!::testing::Test::HasFailure()) fs::remove_all(outside);
    remove_run_if_passed(run);
}

} // namespace
