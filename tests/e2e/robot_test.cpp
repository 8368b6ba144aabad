// The robot itself: a picture loaded by the real game comes out of a shot pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"

namespace fs = std::filesystem;
using namespace testsupport;
using namespace e2e;

namespace {

uint8_t through_dac(uint8_t c8) {
    const auto v = static_cast<uint8_t>(c8 * 63 / 255);
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

TEST(Robot, ShotShowsAFixturePictureExactly) {
    // The intro shows its first picture for a second, right after the banner.
    const std::string data = make_temp_dir();
    fs::copy_file(fs::path(FIXTURE_DIR) / "pattern.pcx", fs::path(data) / "NRS1.MCP");
    const RobotRun run = run_robot("wait 1000\nshot first.png\nstate first.json\n", "", 1, data);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Image shot = read_png(run.out_dir + "/first.png");
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int k = (x / 10 + (y / 10) * 32) % 256;
            const uint8_t* p = shot.at(x, y);
            ASSERT_EQ(p[0], through_dac(static_cast<uint8_t>(k * 7 % 256))) << x << "," << y;
            ASSERT_EQ(p[1], through_dac(static_cast<uint8_t>(k * 13 % 256))) << x << "," << y;
            ASSERT_EQ(p[2], through_dac(static_cast<uint8_t>(k * 29 % 256))) << x << "," << y;
        }
    }
    const Json state = read_state(run.out_dir + "/first.json");
    EXPECT_EQ(state.num("time_ms"), 1000);
    EXPECT_EQ(state.num("video_mode"), 0x13);
    EXPECT_EQ(state.num("retraces"), 1000 * 70086 / 1000000);
}

TEST(Robot, TheRunEndsWithTheScriptAndTheSameSeedGivesTheSameGame) {
    const RobotRun a = run_robot("wait 3000\nstate s.json\n", "", 7);
    const RobotRun b = run_robot("wait 3000\nstate s.json\n", "", 7);
    ASSERT_EQ(a.exit_code, 0) << a.output;
    ASSERT_EQ(b.exit_code, 0) << b.output;
    EXPECT_EQ(read_bytes(a.out_dir + "/s.json"), read_bytes(b.out_dir + "/s.json"));
    EXPECT_EQ(read_state(a.out_dir + "/s.json").num("time_ms"), 3000);
}

TEST(Robot, BadScriptsAreRefusedWithTheirLine) {
    const RobotRun run = run_robot("wait 10\nfly 3 4\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
}

std::vector<int16_t> wav_samples(const std::string& path) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    std::vector<int16_t> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    return out;
}

TEST(Robot, AudioStartedAfterASongSwitchHearsTheChipAsItIs) {
    // The in-game menu switches to the fourth song; one run records from before the switch,
    // the other from three seconds after it. Both end together, so the late recording is the
    // tail of the early one, sample for sample: the chip played on while nothing recorded.
    const std::string play = startup() + click(menu_fields::PLAY) + wait();
    const std::string to_song = click(160, 100, "right") + wait(1000) +
                                click(game_menu_fields::SONGS[3]) + wait(500) +
                                click(160, 100, "right") + wait();
    const RobotRun early = run_robot(play + "audio a.wav\n" + to_song + wait() + "state s.json\n");
    const RobotRun late = run_robot(play + to_song + "audio b.wav\n" + wait() + "state s.json\n");
    ASSERT_EQ(early.exit_code, 0) << early.output;
    ASSERT_EQ(late.exit_code, 0) << late.output;
    EXPECT_EQ(read_state(late.out_dir + "/s.json").num("music_track"), 3);
    const std::vector<int16_t> a = wav_samples(early.out_dir + "/a.wav");
    const std::vector<int16_t> b = wav_samples(late.out_dir + "/b.wav");
    ASSERT_GT(b.size(), 2u * 49716 * 2);
    ASSERT_GT(a.size(), b.size());
    EXPECT_TRUE(std::equal(b.begin(), b.end(), a.end() - static_cast<long>(b.size())));
    double sum = 0;
    for (int16_t v : b) sum += v;
    EXPECT_LT(std::abs(sum / static_cast<double>(b.size())), 300.0) << "a DC offset";
}

TEST(Robot, SolveWaitsForTheGameThroughASongRestart) {
    // Every restart of a song runs the chip test, and the game stands still for about 164 ms.
    // A first run finds that stall in the puzzle's first minutes as a quarter second with the
    // fewest frames; the second solves the puzzle across it, and every click must arrive.
    const std::string play = startup() + click(menu_fields::PLAY) + wait();
    constexpr int STEP_MS = 250, STEPS = 600;
    std::string scan = play;
    for (int i = 0; i < STEPS; ++i)
        scan += wait(STEP_MS) + "state s" + std::to_string(i) + ".json\n";
    const RobotRun found = run_robot(scan, "", 12345);
    ASSERT_EQ(found.exit_code, 0) << found.output;
    auto frames = [](const Json& s) { return s.num("time_units") * 41 + s.num("frame_counter"); };
    int64_t previous = frames(read_state(found.out_dir + "/s0.json"));
    int64_t fewest = 1 << 30, usual = 0, stall_ms = 0;
    for (int i = 1; i < STEPS; ++i) {
        const Json s = read_state(found.out_dir + "/s" + std::to_string(i) + ".json");
        const int64_t n = frames(s) - previous;
        previous = frames(s);
        usual = std::max(usual, n);
        if (n < fewest) {
            fewest = n;
            stall_ms = s.num("time_ms") - STEP_MS;
        }
    }
    ASSERT_LE(fewest, usual - 8) << "no song restart in " << STEPS * STEP_MS << " ms";

    const RobotRun run = run_robot(
        play + "wait " +
            std::to_string(stall_ms - 300 - read_state(found.out_dir + "/s0.json").num("time_ms") +
                           STEP_MS) +
            "\nstate before.json\nsolve\nstate after.json\n",
        "", 12345);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Json before = read_state(run.out_dir + "/before.json");
    const Json after = read_state(run.out_dir + "/after.json");
    EXPECT_LT(before.num("time_ms"), stall_ms);
    EXPECT_GT(after.num("time_ms"), stall_ms + STEP_MS) << "the solve ended before the stall";
    EXPECT_EQ(after.num("correct_count"), 40);
    EXPECT_EQ(after.num("held_piece"), -1);
}

} // namespace
