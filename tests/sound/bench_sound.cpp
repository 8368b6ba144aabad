// What a second of music costs: the whole path (player on the timer interrupt, chip model, Nuked
// core rendering into a recording) next to the bare Nuked core rendering the same number of
// frames with nine voices sounding.
//   build/release/bin/bench_sound
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/opl/chip.h"
#include "platform/opl/recorder.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

// Nine-voice chords, a new one every 12 ticks, 40 chords (about 4.9 s), then the end.
std::vector<uint8_t> busy_song() {
    std::vector<uint8_t> data;
    for (int k = 0; k < 40; ++k) {
        for (int v = 0; v < 9; ++v) {
            data.push_back(static_cast<uint8_t>(v == 0 ? 12 : 0));
            data.push_back(0x90);
            data.push_back(static_cast<uint8_t>(48 + (k * 5 + v * 3) % 36));
            data.push_back(0x60);
        }
        for (int v = 0; v < 9; ++v) {
            data.push_back(static_cast<uint8_t>(v == 0 ? 12 : 0));
            data.push_back(0x80);
            data.push_back(static_cast<uint8_t>(48 + (k * 5 + v * 3) % 36));
            data.push_back(0x00);
        }
    }
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    return data;
}

void BM_BareChip(benchmark::State& state) {
    pc::OplSynth* chip = pc::nuked_synth();
    chip->reset();
    const FmInstrument ins = sine_instrument();
    for (uint8_t v = 0; v < 9; ++v) {
        const uint8_t m = MODULATOR_OFFSET[v], c = CARRIER_OFFSET[v];
        const uint8_t regs[] = {static_cast<uint8_t>(0x20 + m), static_cast<uint8_t>(0x20 + c),
                                static_cast<uint8_t>(0x40 + m), static_cast<uint8_t>(0x40 + c),
                                static_cast<uint8_t>(0x60 + m), static_cast<uint8_t>(0x60 + c),
                                static_cast<uint8_t>(0x80 + m), static_cast<uint8_t>(0x80 + c)};
        for (int i = 0; i < 8; ++i) chip->write(regs[i], ins.bytes[i]);
        chip->write(static_cast<uint8_t>(0xA0 + v), NOTE_FREQ_LOW[48 + 3 * v]);
        chip->write(static_cast<uint8_t>(0xB0 + v), NOTE_FREQ_HIGH[48 + 3 * v]);
    }
    std::vector<int16_t> buffer(2 * 1024);
    for (auto _ : state) {
        for (uint32_t done = 0; done < pc::OPL_RATE_HZ; done += 1024) {
            chip->render(buffer.data(), std::min<uint32_t>(1024, pc::OPL_RATE_HZ - done));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_BareChip)->Unit(benchmark::kMillisecond);

// The same core with every voice silent: the floor of what rendering costs.
void BM_BareChipSilent(benchmark::State& state) {
    pc::OplSynth* chip = pc::nuked_synth();
    chip->reset();
    std::vector<int16_t> buffer(2 * 1024);
    for (auto _ : state) {
        for (uint32_t done = 0; done < pc::OPL_RATE_HZ; done += 1024) {
            chip->render(buffer.data(), std::min<uint32_t>(1024, pc::OPL_RATE_HZ - done));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_BareChipSilent)->Unit(benchmark::kMillisecond);

void BM_MusicPlaying(benchmark::State& state) {
    ScratchDirectory dir("bench");
    fresh_machine();
    pc::opl_install(true);
    write_file("PUZ000.CMF", make_song(busy_song()));
    music.music_enabled = 1;
    music_play(0);
    pc::audio_record_start("/dev/null");
    for (auto _ : state) {
        const uint64_t end = pc::clock_ns() + pc::NS_PER_S;
        while (pc::clock_ns() < end) {
            music_tick();
            pc::delay_ms(10);
        }
    }
    pc::audio_record_stop();
    music_stop(0);
    player_stop();
}
BENCHMARK(BM_MusicPlaying)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
