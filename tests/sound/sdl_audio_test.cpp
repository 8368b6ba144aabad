// The real audio path: SDL's audio thread renders the chip and runs the timer interrupt itself.
// SDL's disk driver stands in for the speakers (it calls back at the pace of real time and
// writes what it gets into a file), so this runs for a couple of seconds of wall time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/opl/chip.h"
#include "platform/sdl/audio.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

std::vector<int16_t> read_left(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8));
    return left;
}

// The first sample of each sound after at least 20 ms of silence.
std::vector<size_t> onsets(const std::vector<int16_t>& s) {
    const size_t quiet_needed = pc::OPL_RATE_HZ / 50;
    std::vector<size_t> out;
    size_t quiet = quiet_needed;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > 300) {
            if (quiet >= quiet_needed) out.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

TEST(SdlAudio, TheAudioThreadPlaysTheSongAtItsTicks) {
    ScratchDirectory dir("sdl-audio");
    const std::string raw = (dir.path() / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    fresh_machine();
    if (!pc::sdl_audio_open()) GTEST_SKIP() << "SDL has no disk audio driver here";

    // Three notes 25 ticks apart with rests: onsets 26 interrupts apart.
    const std::vector<uint8_t> song = make_song(
        {0x00, 0x90, 60,   0x7F, 0x0C, 0x80, 60,   0x00, 0x0C, 0x90, 64,   0x7F, 0x0C, 0x80,
         64,   0x00, 0x0C, 0x90, 67,   0x7F, 0x0C, 0x80, 67,   0x00, 0x00, 0xFF, 0x2F, 0x00});
    ASSERT_EQ(player_start(song.data(), static_cast<uint32_t>(song.size())), FM_OK);
    for (int i = 0; i < 300 && player_status() != FLAG_SONG_END; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(player_status(), FLAG_SONG_END) << "the audio thread removed the handler at the end";
    pc::sdl_audio_close();

    const std::vector<size_t> on = onsets(read_left(raw));
    ASSERT_EQ(on.size(), 3u);
    const double period_ms = 11387.0 * 1000.0 / pc::PIT_CLOCK_HZ;
    for (size_t i = 1; i < 3; ++i) {
        const double gap_ms = static_cast<double>(on[i] - on[i - 1]) * 1000.0 / pc::OPL_RATE_HZ;
        EXPECT_NEAR(gap_ms, 26 * period_ms, 0.1) << "gap " << i;
    }
}

} // namespace
