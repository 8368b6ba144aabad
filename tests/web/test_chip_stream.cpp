// The browser has no audio thread: the web backend renders the chip from the game's own platform
// calls and runs the timer interrupt at each tick's sample on the way (chip_stream.cpp). A song
// must come out note for note at the same samples as from the sdl backend's audio thread (here
// through SDL's disk driver, in real time), whatever the sizes of the pieces the game asks for.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/opl/chip.h"
#include "platform/sdl/audio.h"
#include "platform/web/chip_stream.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

// What the handler writes, with the sample each write lands on.
struct TimedWrite {
    uint64_t frame = 0;
    uint8_t reg = 0;
    uint8_t value = 0;
};

// Stands in for the synth: counts the frames rendered and logs the writes made in interrupt
// context (the song's own events; the start's set-up from the main flow is not timed by ticks).
class SpySynth final : public pc::OplSynth {
  public:
    std::vector<TimedWrite> writes;
    uint64_t frames = 0;
    void write(uint8_t reg, uint8_t value) override {
        if (pc::in_interrupt()) writes.push_back({frames, reg, value});
    }
    void render(int16_t* stereo, uint32_t n) override {
        std::fill(stereo, stereo + 2 * n, int16_t{0});
        frames += n;
    }
    void reset() override {}
};

std::vector<uint8_t> song_file(const char* name) {
    std::ifstream in(std::string(QUADRELLO_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The key-on writes of the first seconds, as samples after the song's first event (or after
// the stream's start).
std::vector<TimedWrite> note_ons(const std::vector<TimedWrite>& writes, double seconds,
                                 bool from_first_event = true) {
    std::vector<TimedWrite> out;
    if (writes.empty()) return out;
    const uint64_t first = from_first_event ? writes.front().frame : 0;
    const auto span = static_cast<uint64_t>(seconds * pc::OPL_RATE_HZ);
    for (const TimedWrite& w : writes) {
        if (w.frame - first > span) break;
        if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20))
            out.push_back({w.frame - first, w.reg, w.value});
    }
    return out;
}

constexpr double SECONDS = 2.5;

std::vector<TimedWrite> desktop_run(const std::vector<uint8_t>& song, SpySynth& spy) {
    ScratchDirectory dir("web-stream");
    const std::string raw = (dir.path() / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    fresh_machine();
    if (!pc::sdl_audio_open()) return {};
    pc::opl_install_synth(&spy);
    EXPECT_EQ(player_start(song.data(), static_cast<uint32_t>(song.size())), FM_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(SECONDS * 1000) + 600));
    player_stop();
    pc::sdl_audio_close();
    return spy.writes;
}

// The browser's way: the main flow asks for pieces of every size, as its platform calls come.
std::vector<TimedWrite> web_run(const std::vector<uint8_t>& song, SpySynth& spy) {
    fresh_machine();
    pc::opl_install_synth(&spy);
    pc::set_timer_driven_by_audio(true);
    pc::chip_stream_reset();
    EXPECT_EQ(player_start(song.data(), static_cast<uint32_t>(song.size())), FM_OK);
    std::vector<int16_t> buffer(2 * 4096);
    uint32_t seed = 12345;
    const auto end = static_cast<uint64_t>((SECONDS + 0.6) * pc::OPL_RATE_HZ);
    while (pc::chip_stream_position() < end) {
        seed = seed * 1103515245u + 12345u;
        pc::chip_stream_render(buffer.data(), 1 + (seed >> 8) % 4000);
    }
    pc::set_timer_driven_by_audio(false);
    player_stop();
    return spy.writes;
}

TEST(WebStream, ASongsNotesLandOnTheSamplesOfTheDesktopPlayer) {
    const std::vector<uint8_t> song = song_file("PUZ000.CMF");
    ASSERT_GT(song.size(), 100u) << "no data in " QUADRELLO_DATA_DIR
                                    " (tsan reads the release build's)";

    SpySynth desktop_spy;
    const std::vector<TimedWrite> desktop = note_ons(desktop_run(song, desktop_spy), SECONDS);
    if (desktop.empty()) GTEST_SKIP() << "SDL has no disk audio driver here";
    SpySynth web_spy;
    const std::vector<TimedWrite> web = note_ons(web_run(song, web_spy), SECONDS);

    ASSERT_GE(desktop.size(), 8u) << "the song plays notes in its first seconds";
    ASSERT_EQ(web.size(), desktop.size());
    for (size_t i = 0; i < web.size(); ++i) {
        EXPECT_EQ(web[i].reg, desktop[i].reg) << "note " << i;
        EXPECT_EQ(web[i].value, desktop[i].value) << "note " << i;
        // The first tick's phase against the sample grid differs between runs: one sample.
        const auto diff =
            static_cast<int64_t>(web[i].frame) - static_cast<int64_t>(desktop[i].frame);
        EXPECT_LE(std::llabs(diff), 1) << "note " << i << " at sample " << desktop[i].frame;
    }
}

// Held-off interrupts delay a tick until they are enabled again, and the song's later ticks
// keep their own grid: only the notes of a delayed tick come late, by at most the hold. (Holds
// here are shorter than a tick period; longer ones merge ticks, as on the real controller.)
TEST(WebStream, AHoldDelaysTheTickAndTheGridStays) {
    const std::vector<uint8_t> song = song_file("PUZ000.CMF");
    ASSERT_GT(song.size(), 100u);
    constexpr uint32_t PIECE = 300, HOLD = 200; // 4 ms held in every 10 ms
    auto run = [&](SpySynth& spy, bool holds) {
        fresh_machine();
        pc::opl_install_synth(&spy);
        pc::set_timer_driven_by_audio(true);
        pc::chip_stream_reset();
        EXPECT_EQ(player_start(song.data(), static_cast<uint32_t>(song.size())), FM_OK);
        std::vector<int16_t> buffer(2 * PIECE);
        for (int i = 0; i < 320; ++i) {
            pc::chip_stream_render(buffer.data(), PIECE);
            if (holds) pc::disable_interrupts();
            pc::chip_stream_render(buffer.data(), HOLD);
            pc::enable_interrupts();
        }
        player_stop();
        pc::set_timer_driven_by_audio(false);
        return note_ons(spy.writes, SECONDS, false);
    };
    SpySynth free_spy, held_spy;
    const std::vector<TimedWrite> free_run = run(free_spy, false);
    const std::vector<TimedWrite> held = run(held_spy, true);

    ASSERT_GE(free_run.size(), 8u);
    ASSERT_EQ(held.size(), free_run.size());
    int late = 0, on_time = 0;
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].reg, free_run[i].reg) << "note " << i;
        EXPECT_EQ(held[i].value, free_run[i].value) << "note " << i;
        ASSERT_GE(held[i].frame, free_run[i].frame) << "note " << i;
        EXPECT_LE(held[i].frame - free_run[i].frame, HOLD) << "note " << i;
        (held[i].frame == free_run[i].frame ? on_time : late) += 1;
    }
    EXPECT_GT(late, 0) << "notes whose tick fell into a hold come when it ends";
    EXPECT_GT(on_time, 0) << "the others keep their samples";
}

} // namespace
