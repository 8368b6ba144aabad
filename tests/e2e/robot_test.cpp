// The robot itself: a picture loaded by the real game comes out of a shot pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/robot_run.h"

namespace fs = std::filesystem;
using namespace testsupport;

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

} // namespace
