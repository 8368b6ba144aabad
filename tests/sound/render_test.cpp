// What comes out of the emulated chip: songs played by the player on the headless machine and
// recorded into WAV files, measured for pitch and note onsets.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/opl/chip.h"
#include "platform/opl/recorder.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

std::vector<int16_t> read_wav_left(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    if (bytes.size() < 44) return left;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8));
    return left;
}

// Frequency from rising zero crossings, interpolated between samples.
double frequency(const std::vector<int16_t>& s, size_t from, size_t to) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t =
                static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0) first = t;
            else ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? crossings * pc::OPL_RATE_HZ / (last - first) : 0.0;
}

// The first sample of each sound that follows at least 20 ms of silence.
std::vector<size_t> onsets(const std::vector<int16_t>& s) {
    constexpr int THRESHOLD = 300;
    const size_t quiet_needed = pc::OPL_RATE_HZ / 50;
    std::vector<size_t> out;
    size_t quiet = quiet_needed;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > THRESHOLD) {
            if (quiet >= quiet_needed) out.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

class RenderTest : public ::testing::Test {
  protected:
    ScratchDirectory dir{"render"};
    std::string wav;
    uint64_t record_start_ns = 0;
    uint64_t first_tick_ns = 0;

    void SetUp() override {
        fresh_machine();
        pc::opl_install(true);
        music.music_enabled = 1;
        wav = (dir.path() / "out.wav").string();
    }
    void TearDown() override {
        player_stop();
        pc::audio_record_stop();
    }
    // Records the song from its start for ms milliseconds and returns the left channel.
    std::vector<int16_t> record(const std::vector<uint8_t>& data, uint64_t ms) {
        write_file("PUZ000.CMF", make_song(data));
        EXPECT_TRUE(pc::audio_record_start(wav.c_str()));
        record_start_ns = pc::clock_ns();
        music_play(0);
        EXPECT_EQ(player_active(), 1);
        first_tick_ns = pc::next_timer_tick_ns();
        pc::headless_run_until(pc::clock_ns() + ms * pc::NS_PER_MS);
        pc::audio_record_stop();
        return read_wav_left(wav);
    }
};

// The chip plays F-number x 49716 / 2^(20 - block) Hz: the note table is tuned a little flat,
// note 60 at 260.2 Hz (0.5 % below 261.6) and note 69 at 437.7 Hz (0.5 % below 440).
TEST_F(RenderTest, SingleNotesSoundAtTheFrequencyOfTheirFNumber) {
    struct Case {
        uint8_t note;
        double hz;
        double concert_hz;
    };
    for (const Case c :
         {Case{60, 343 * 49716.0 / 65536, 261.63}, Case{69, 577 * 49716.0 / 65536, 440.0}}) {
        fresh_machine();
        pc::opl_install(true);
        music.music_enabled = 1;
        const std::vector<int16_t> s =
            record({0x00, 0x90, c.note, 0x7F, 0x83, 0x00, 0xFF, 0x2F, 0x00}, 1500);
        const std::vector<size_t> on = onsets(s);
        ASSERT_EQ(on.size(), 1u);
        const double f = frequency(s, on[0] + pc::OPL_RATE_HZ / 10, on[0] + pc::OPL_RATE_HZ);
        EXPECT_NEAR(f, c.hz, c.hz * 0.001) << "note " << int(c.note);
        EXPECT_NEAR(f, c.concert_hz, c.concert_hz * 0.01) << "note " << int(c.note);
    }
}

TEST_F(RenderTest, OnsetsLieWithinAMillisecondOfTheirTick) {
    // On at 0, off after 20, on after 10, off after 30, on after 5, off after 47, end.
    const std::vector<int16_t> s =
        record({0x00, 0x90, 60,   0x7F, 0x14, 0x80, 60,   0x00, 0x0A, 0x90, 64,   0x7F, 0x1E, 0x80,
                64,   0x00, 0x05, 0x90, 67,   0x7F, 0x2F, 0x80, 67,   0x00, 0x00, 0xFF, 0x2F, 0x00},
               1500);
    // A delta of N > 0 takes N + 1 interrupts: the ons come at interrupts 1, 33 and 70.
    const uint64_t period_ns = 11387ull * pc::NS_PER_S / pc::PIT_CLOCK_HZ;
    const std::vector<size_t> on = onsets(s);
    ASSERT_EQ(on.size(), 3u);
    const int interrupt[] = {1, 33, 70};
    for (size_t i = 0; i < 3; ++i) {
        const double predicted_ms =
            static_cast<double>(first_tick_ns - record_start_ns + (interrupt[i] - 1) * period_ns) /
            1e6;
        const double measured_ms = static_cast<double>(on[i]) * 1000.0 / pc::OPL_RATE_HZ;
        EXPECT_NEAR(measured_ms, predicted_ms, 1.0) << "note " << i;
    }
}

TEST_F(RenderTest, SilenceAfterTheSongEnds) {
    const std::vector<int16_t> s =
        record({0x00, 0x90, 60, 0x7F, 0x00, 0x91, 64, 0x7F, 0x20, 0xFF, 0x2F, 0x00}, 1000);
    const std::vector<size_t> on = onsets(s);
    ASSERT_EQ(on.size(), 1u);
    // The end comes at interrupt 34; 50 ms later the release is over.
    const size_t quiet_from = on[0] + static_cast<size_t>(pc::OPL_RATE_HZ * 0.4);
    int loudest = 0;
    for (size_t i = quiet_from; i < s.size(); ++i) loudest = std::max(loudest, std::abs(int{s[i]}));
    EXPECT_LT(loudest, 50);
}

TEST_F(RenderTest, ChipTimersSetTheirFlagsOnTheMachineClock) {
    // Timer 1 at 80 us steps: preset 246 runs out after 0.8 ms; timer 2 at 320 us steps.
    pc::outp(0x388, 0x02);
    pc::outp(0x389, 246);
    pc::outp(0x388, 0x03);
    pc::outp(0x389, 253);
    pc::outp(0x388, 0x04);
    pc::outp(0x389, 0x03);
    const uint64_t t0 = pc::clock_ns();
    pc::headless_run_until(t0 + 700'000);
    EXPECT_EQ(pc::opl_status() & 0xE0, 0x00);
    pc::headless_run_until(t0 + 900'000);
    EXPECT_EQ(pc::opl_status() & 0xE0, 0xC0);
    pc::headless_run_until(t0 + 1'000'000);
    EXPECT_EQ(pc::opl_status() & 0xE0, 0xE0);
    pc::outp(0x388, 0x04);
    pc::outp(0x389, 0x80);
    EXPECT_EQ(pc::opl_status() & 0xE0, 0x00);
    // Masked timers run but raise no flag.
    pc::outp(0x389, 0x63);
    pc::headless_run_until(pc::clock_ns() + 2'000'000);
    EXPECT_EQ(pc::opl_status() & 0xE0, 0x00);
    // Without the chip the bus reads FFh.
    fresh_machine();
    EXPECT_EQ(pc::inp(0x388), 0xFF);
}

} // namespace
