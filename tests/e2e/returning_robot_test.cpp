// A returning player, a finished picture to look at, names as typed and a game without sound,
// played by the robot with these comforts on (the robot's default is the designed game).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/robot_script.h"
#include "tests/support/robot_run.h"

namespace {

using namespace e2e;

const std::string RETURNING = "--skip-seen-intro --offer-last-name";

Json state_of(const RobotRun& run, const char* name) {
    return read_state(run.out_dir + "/" + name);
}

TEST(Returning, TheSecondStartSkipsTheIntroOnAClickAndOffersTheLastName) {
    // The first start plays the intro whole: a click at 1.5 s does nothing.
    const std::string first = "wait 1500\nclick 300 60\nwait 18500\nclick 300 60\n"
                              "type Jörg Müßig\nkey enter\nwait 8000\nstate menu.json\n";
    const RobotRun one = run_robot(first, "", 1, "", RETURNING);
    ASSERT_EQ(one.exit_code, 0) << one.output;
    EXPECT_EQ(state_of(one, "menu.json").str("player_name"), "JOERG_MUESSI");
    const std::vector<uint8_t> remembered = read_bytes(one.workdir + "/PLAYER.DAT");
    ASSERT_EQ(remembered.size(), 18u);

    // The second start: a click at 1.5 s goes to the name, where Enter keeps the last one, and
    // the menu follows at once (the closing picture of the intro is left out with the rest).
    const std::string again = "wait 1500\nclick 300 60\nwait 2000\nshot name.png\n"
                              "key enter\nwait 1500\nshot menu.png\nwait 6500\nstate menu.json\n";
    const RobotRun two = run_robot(again, one.workdir, 1, "", RETURNING);
    ASSERT_EQ(two.exit_code, 0) << two.output;
    EXPECT_TRUE(shows_text(read_png(two.out_dir + "/name.png"), "JOERG_MUESSI", 140 - 6 * 12, 164));
    EXPECT_TRUE(shows_text(read_png(two.out_dir + "/menu.png"), "HIGHSCORE 0", 208, 187));
    const Json menu = state_of(two, "menu.json");
    EXPECT_EQ(menu.str("player_name"), "JOERG_MUESSI");
    // At the menu by 11.5 s; the intro alone takes more than 20.
    EXPECT_LT(menu.num("time_ms"), 12000);

    // Any other key starts a new name; the file keeps the new one.
    const RobotRun three = run_robot("wait 1500\nkey x\nwait 2000\ntype ANNA\nkey enter\n"
                                     "wait 8000\nstate menu.json\n",
                                     one.workdir, 1, "", RETURNING);
    ASSERT_EQ(three.exit_code, 0) << three.output;
    EXPECT_EQ(state_of(three, "menu.json").str("player_name"), "ANNA");

    // With the comforts off (the robot's default) the intro plays whole, no name is offered
    // and the file is neither read nor written.
    const std::vector<uint8_t> before = read_bytes(one.workdir + "/PLAYER.DAT");
    const RobotRun off = run_robot(first, one.workdir);
    ASSERT_EQ(off.exit_code, 0) << off.output;
    EXPECT_EQ(state_of(off, "menu.json").str("player_name"), "JOERG_MUESSI");
    EXPECT_GT(state_of(off, "menu.json").num("time_ms"), 20000);
    EXPECT_EQ(read_bytes(one.workdir + "/PLAYER.DAT"), before);
    const RobotRun fresh = run_robot(first);
    EXPECT_TRUE(read_bytes(fresh.workdir + "/PLAYER.DAT").empty());
}

TEST(Returning, TheFinishedPictureStaysWithItsScoreUntilAClickOrFiveSeconds) {
    const std::string solved = startup() + music_off() + click(menu_fields::PLAY) + wait() +
                               "solve\nwait 1000\nshot held.png\nstate held.json\n";
    const RobotRun timed = run_robot(
        solved + "wait 3500\nshot still.png\nwait 4500\nshot result.png\n" + "state result.json\n",
        "", 1, "", "--hold-finished-picture");
    ASSERT_EQ(timed.exit_code, 0) << timed.output;
    const int64_t score = state_of(timed, "result.json").num("last_score");
    ASSERT_GT(score, 0);
    const Image held = read_png(timed.out_dir + "/held.png");
    EXPECT_TRUE(shows_text(held, "SCORE " + std::to_string(score), 8, 187));
    EXPECT_FALSE(shows_text(held, "ERREICHTER SCORE --->  " + std::to_string(score), 19, 29));
    EXPECT_TRUE(shows_text(read_png(timed.out_dir + "/still.png"), "SCORE " + std::to_string(score),
                           8, 187));
    // After 5 s the result screen came on its own.
    EXPECT_TRUE(shows_text(read_png(timed.out_dir + "/result.png"),
                           "ERREICHTER SCORE --->  " + std::to_string(score), 19, 29));

    // A click ends it sooner, and that click is no click on the result screen.
    const RobotRun clicked = run_robot(solved + click(150, 100) + wait() + "shot result.png\n", "",
                                       1, "", "--hold-finished-picture");
    ASSERT_EQ(clicked.exit_code, 0) << clicked.output;
    EXPECT_TRUE(shows_text(read_png(clicked.out_dir + "/result.png"),
                           "ERREICHTER SCORE --->  " + std::to_string(score), 19, 29));

    // Off (the robot's default) the fade runs at once: a second on, the picture is gone.
    const RobotRun off = run_robot(solved);
    ASSERT_EQ(off.exit_code, 0) << off.output;
    EXPECT_FALSE(
        shows_text(read_png(off.out_dir + "/held.png"), "SCORE " + std::to_string(score), 8, 187));
}

// Every other pixel of the music switch and its word in one colour: drawn as unavailable.
bool greyed(const Image& shot) {
    std::array<uint8_t, 3> rgb{};
    const uint8_t* first = shot.at(97, 132);
    rgb = {first[0], first[1], first[2]};
    for (int y = 132; y <= 140; ++y)
        for (int x = 96; x <= 159; ++x)
            if (((x + y) & 1) != 0 && !same_colour(shot, x, y, rgb)) return false;
    return true;
}

TEST(Returning, WithoutSoundTheMusicSwitchIsGreyedAndTheHelpSaysWhy) {
    const std::string script = startup() + park() +
                               "shot menu.png\npress f1\nwait 300\n"
                               "shot help.png\npress ctrl\nwait 300\n";
    const RobotRun with_sound = run_robot(script);
    ASSERT_EQ(with_sound.exit_code, 0) << with_sound.output;
    EXPECT_FALSE(greyed(read_png(with_sound.out_dir + "/menu.png")));
    EXPECT_FALSE(shows_text(read_png(with_sound.out_dir + "/help.png"),
                            "KEIN TON: KEIN AUDIOGER\x8ET GEFUNDEN.", 6, 178));

    // An empty BLASTER: no card, as without an audio device.
    setenv("BLASTER", "", 1);
    const RobotRun silent = run_robot(script);
    unsetenv("BLASTER");
    ASSERT_EQ(silent.exit_code, 0) << silent.output;
    EXPECT_TRUE(greyed(read_png(silent.out_dir + "/menu.png")));
    EXPECT_TRUE(shows_text(read_png(silent.out_dir + "/help.png"),
                           "KEIN TON: KEIN AUDIOGER\x8ET GEFUNDEN.", 6, 178));
}

} // namespace
