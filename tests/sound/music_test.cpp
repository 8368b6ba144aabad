// Music control on the headless machine with the emulated chip's timers: loading, the flags,
// restarts, toggling, stopping, and an hour of a song repeating.
#include <gtest/gtest.h>

#include "platform/opl/chip.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

// Note 60 for 96 ticks, then the end: 99 interrupts, about 0.95 s.
const std::vector<uint8_t> SHORT_SONG = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80,
                                         0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

class MusicTest : public ::testing::Test {
  protected:
    ScratchDirectory dir{"music"};
    void SetUp() override {
        fresh_machine();
        // A fresh machine has no chip on its bus, so the chip goes in after the reset.
        pc::opl_install(false);
        music.music_enabled = 1; // as the start-up does
    }
    void TearDown() override {
        // music_stop only asks for the stop, which the next interrupt would carry out; player_stop
        // takes the handler out at once, so none is left for the next test.
        music_stop(0);
        player_stop();
    }
    static void run_ms(uint64_t ms) { pc::headless_run_until(pc::clock_ns() + ms * pc::NS_PER_MS); }
    // Reads the shadow of B0h to B8h, where bit 20h is the key-on bit. Drums struck through BDh do
    // not show here.
    static bool any_key_on() {
        for (uint8_t v = 0; v < 9; ++v)
            if (fm_shadow_read(static_cast<uint8_t>(0xB0 + v)) & 0x20) return true;
        return false;
    }
};

TEST_F(MusicTest, PlaysASongAndStartsItAgainWhenItHasEnded) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    music_play(0);
    EXPECT_EQ(music.music_error, 0);
    EXPECT_EQ(music.music_playing, 1);
    EXPECT_EQ(music.music_loaded, 1);
    EXPECT_EQ(player_status(), FLAG_PLAYING);

    run_ms(100);
    EXPECT_TRUE(any_key_on());
    // 1100 ms in all: up to 55 ms to the first interrupt plus 99 periods of about 9.54 ms is at
    // most 1000 ms, so the song has surely ended.
    run_ms(1000);
    ASSERT_EQ(player_status(), FLAG_SONG_END);
    EXPECT_FALSE(any_key_on());

    // Restarts come from MusicBuffer, not from the file.
    std::filesystem::remove("PUZ000.CMF");
    music_tick();
    EXPECT_EQ(music.music_error, 0);
    EXPECT_EQ(player_status(), FLAG_PLAYING);
    run_ms(100);
    EXPECT_TRUE(any_key_on());
}

TEST_F(MusicTest, SongThreeComesFromPuz007AndSevenPlaysNothing) {
    write_file("PUZ003.CMF", make_song(SHORT_SONG));
    music_play(3);
    // PUZ003.CMF is there and still nothing loads, so song 3 does not read the file of its own
    // number.
    EXPECT_EQ(music.music_loaded, 0);
    EXPECT_EQ(player_active(), 0);

    write_file("PUZ007.CMF", make_song(SHORT_SONG));
    music_play(3);
    EXPECT_EQ(music.music_loaded, 1);
    EXPECT_EQ(music.music_track, 3);
    EXPECT_EQ(player_active(), 1);
    run_ms(100);

    // Song 7 must end the song now playing and still be recorded as the track.
    music_play(7);
    EXPECT_EQ(music.music_track, 7);
    EXPECT_EQ(music.music_loaded, 0);
    EXPECT_EQ(music.music_playing, 0);
    EXPECT_EQ(player_active(), 0);
    EXPECT_FALSE(any_key_on());
    music_tick(); // the stop bit is set: no restart
    EXPECT_EQ(player_active(), 0);
}

TEST_F(MusicTest, FilesUpTo50000BytesAreLoaded) {
    std::vector<uint8_t> song = make_song(SHORT_SONG);
    // The zeros come after the end event, so they make the file longer without changing what is
    // played.
    song.resize(50000, 0);
    write_file("PUZ001.CMF", song);
    music_play(1);
    EXPECT_EQ(music.music_loaded, 1);
    EXPECT_EQ(music.music_error, 0);
    EXPECT_EQ(player_active(), 1);

    // One byte more: not loaded, and what the buffer still holds is not played either.
    song.push_back(0);
    write_file("PUZ002.CMF", song);
    music_play(2);
    EXPECT_EQ(music.music_loaded, 0);
    EXPECT_EQ(player_active(), 0);
    EXPECT_EQ(music.music_playing, 0);
}

TEST_F(MusicTest, MissingFileLeavesTheErrorSoToggleDoesNothingUntilAPlayWorks) {
    music_play(0);
    EXPECT_EQ(music.music_error, 1);
    EXPECT_EQ(music.music_enabled, 1);
    // With an error standing, the toggle returns without touching music_enabled; otherwise the
    // flag would drop to 0 here.
    music_toggle(0);
    EXPECT_EQ(music.music_enabled, 1);
    EXPECT_EQ(player_active(), 0);

    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    music_play(0);
    EXPECT_EQ(music.music_error, 0);
    EXPECT_EQ(player_active(), 1);
}

TEST_F(MusicTest, NoCardOrNoChipSwitchesTheMusicOffForGood) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    struct Case {
        bool blaster;
        bool chip;
        uint8_t error;
    };
    for (const Case c : {Case{false, true, FM_NOT_CONFIGURED}, Case{true, false, FM_NO_CHIP}}) {
        // Undoes the chip that SetUp installed; without this the second case would find one.
        fresh_machine();
        if (c.chip) pc::opl_install(false);
        if (!c.blaster) pc::environment_set("BLASTER", nullptr);
        music.music_enabled = 1;
        music_play(0);
        EXPECT_EQ(music.music_error, c.error);
        EXPECT_EQ(music.music_unavailable, 1);
        EXPECT_EQ(music.music_enabled, 0);
        EXPECT_EQ(music.music_playing, 0);
        EXPECT_EQ(player_active(), 0);
        // Neither the toggle nor a new play may bring the music back once music_unavailable is
        // set.
        music_toggle(0);
        EXPECT_EQ(music.music_enabled, 0);
        music_play(0);
        EXPECT_EQ(player_active(), 0);
    }
}

TEST_F(MusicTest, ToggleTwiceStopsThenStartsTheGivenSongFromItsBeginning) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    write_file("PUZ004.CMF", make_song({0x00, 0x90, 0x40, 0x40, 0x60, 0xFF, 0x2F, 0x00}));
    music_play(0);
    run_ms(300);
    music_toggle(0);
    EXPECT_EQ(music.music_enabled, 0);
    EXPECT_EQ(music.music_playing, 0);
    EXPECT_EQ(player_status(), FLAG_PLAYING | FLAG_STOP_REQUEST);
    EXPECT_FALSE(any_key_on());
    // Two timer periods are about 19 ms, so an interrupt has seen the request by now and turned
    // 12h into 42h: the playing bit is gone, the stop bit stays.
    run_ms(20);
    EXPECT_EQ(player_status(), 0x42);

    music_toggle(4);
    EXPECT_EQ(music.music_enabled, 1);
    EXPECT_EQ(music.music_track, 4);
    EXPECT_EQ(player_status(), FLAG_PLAYING);
    EXPECT_EQ(player.song_pos, player.song_data_start + 1); // only the first delta read
    run_ms(100);
    // The table's high byte carries the key-on bit, so this match also means that the note sounds.
    EXPECT_EQ(fm_shadow_read(0xB0), NOTE_FREQ_HIGH[0x40]);
}

TEST_F(MusicTest, StopAfterTheEndKeepsTheSongFromRestarting) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    music_play(0);
    run_ms(1200);
    ASSERT_EQ(player_status(), 0x80);
    music_stop(0);
    EXPECT_EQ(player_status(), 0x82);
    EXPECT_EQ(music.music_playing, 0);
    music_tick();
    EXPECT_EQ(player_active(), 0);
}

TEST_F(MusicTest, StopSilencesWithTheTimerInterruptHeldOff) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    FakeChip chip;
    install_fake(chip);
    music_play(0);
    run_ms(100);
    chip.clear();
    // Forgets the writes made while starting and playing, so that the count covers music_stop
    // alone.
    chip.writes_with_interrupts_on = 0;
    music_stop(0);
    EXPECT_EQ(chip.writes.size(), 27u);
    EXPECT_EQ(chip.writes_with_interrupts_on, 0);
    // The stop is only requested so far and the handler is still installed. It has to go before
    // the chip under it is changed, and the fake must be off the bus before TearDown calls
    // music_stop again.
    player_stop();
    pc::opl_install(false); // the fake goes out of scope
}

TEST_F(MusicTest, FadingStopSoftensNewNotesOverItsSteps) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    music_play(0);
    const uint64_t before = pc::clock_ns();
    music_stop(2);
    EXPECT_EQ(player.fade_level, 63);
    // 128 ms is 64 x 2: the levels 0 to 63 at two milliseconds each. The call blocks for that time
    // and leaves the level at 63.
    EXPECT_GE(pc::clock_ns() - before, 128 * pc::NS_PER_MS);
    run_ms(20);
    EXPECT_EQ(player_status(), 0x42);
}

// Playing speeds the timer up from the BIOS rate of 18.2 to about 104.8 interrupts a second, so a
// delay that counted interrupts would come out wrong in one of the two rounds. The silent round
// runs first because the song, once started, lasts for nearly the whole second delay.
TEST_F(MusicTest, TimedDelayLastsItsMillisecondsWhetherMusicPlaysOrNot) {
    for (bool playing : {false, true}) {
        if (playing) {
            write_file("PUZ000.CMF", make_song(SHORT_SONG));
            music_play(0);
            ASSERT_EQ(player_active(), 1);
        }
        const uint64_t before = pc::clock_ns();
        timed_delay(1000);
        const uint64_t took = pc::clock_ns() - before;
        EXPECT_GE(took, 1000 * pc::NS_PER_MS);
        EXPECT_LT(took, 1001 * pc::NS_PER_MS);
    }
}

TEST_F(MusicTest, AFailedRestartEndsAllRestarts) {
    write_file("PUZ000.CMF", make_song(SHORT_SONG));
    music_play(0);
    run_ms(1200);
    ASSERT_EQ(player_status(), 0x80);
    pc::register_port_device(FM_INDEX_PORT, nullptr); // the chip stops answering
    music_tick();
    EXPECT_EQ(music.music_error, FM_NO_CHIP);
    EXPECT_EQ(music.music_enabled, 1);
    // The chip answers again, yet the next tick must not start the song: the error left by the
    // failed restart blocks it, although music_enabled is still 1.
    pc::opl_install(false);
    music_tick();
    EXPECT_EQ(player_active(), 0);
}

// ---- An hour of a song repeating ---------------------------------------------------------------

uint32_t handler_runs = 0;
// Stands in for player_tick on the timer vector and passes each interrupt on, so the song plays as
// usual while its interrupts are counted.
void counting_tick() {
    ++handler_runs;
    player_tick();
}

// The delta 97h 38h is 17h x 128 + 38h = 2944 + 56 = 3000 ticks.
TEST_F(MusicTest, AnHourOfRestartsKeepsEveryPlayToItsTicksAndLeavesNoNoteSounding) {
    // Two notes, 3000 ticks, a third note, 3000 ticks, end with it sounding: the end must
    // silence it. 6003 interrupts of events and countdown, the 6004th removes the handler.
    write_file("PUZ005.CMF",
               make_song({0x00, 0x90, 0x3C, 0x40, 0x00, 0x40, 0x40, 0x97, 0x38, 0x80, 0x3C,
                          0x00, 0x00, 0x90, 0x3E, 0x40, 0x97, 0x38, 0xFF, 0x2F, 0x00}));
    // 11387 is the timer reload for 96 ticks a second, which makes a period of about 9.54 ms. The
    // division rounds down, so the lower bound below is never too strict.
    const uint64_t period_ns = 11387ull * pc::NS_PER_S / pc::PIT_CLOCK_HZ;
    music_play(5);
    ASSERT_EQ(player_active(), 1);
    // Has to follow the start, since starting a song puts player_tick itself on the vector. For
    // the same reason it is repeated after each restart.
    pc::set_interrupt_vector(8, counting_tick);
    uint64_t started = pc::clock_ns();
    int plays = 0;
    while (pc::clock_ns() < 3600 * pc::NS_PER_S) {
        if (player_status() == FLAG_SONG_END) {
            ++plays;
            const uint64_t took = pc::clock_ns() - started;
            ASSERT_EQ(handler_runs, 6004u) << "play " << plays;
            // The first interrupt comes within one BIOS period (55 ms) of the start.
            ASSERT_GE(took, 6003 * period_ns);
            // The last 10 ms are for the polling: the loop looks at the status only once per
            // delay.
            ASSERT_LE(took, 6003 * period_ns + 55 * pc::NS_PER_MS + 10 * pc::NS_PER_MS);
            ASSERT_FALSE(any_key_on()) << "play " << plays;
            music_tick();
            ASSERT_EQ(player_status(), FLAG_PLAYING);
            handler_runs = 0;
            pc::set_interrupt_vector(8, counting_tick);
            started = pc::clock_ns();
        }
        // While a song plays this must change nothing. A song's end is caught by the check above
        // first, so each restart happens there and is counted.
        music_tick();
        pc::delay_ms(10);
    }
    // 6003 periods are about 57.29 s, and 3600 / 57.29 = 62.8, so the 63rd play is cut short by
    // the hour.
    EXPECT_EQ(plays, 62);
    EXPECT_EQ(music.music_error, 0);
}

} // namespace
