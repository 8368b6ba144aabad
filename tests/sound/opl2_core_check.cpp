// The page's chip (its core with only the OPL2 half in the sample loop, platform/web/
// opl2_core.sh) against the same synth on the whole core as fetched: the same register writes
// at the same samples must give the same samples, every one. Built by the web preset and run
// by tests/web/run.sh in node.
#include <cstdint>
#include <cstdio>

#include "platform/opl/chip.h"

namespace pc {
// platform/opl/nuked.cpp built on the whole core (platform/web/CMakeLists.txt).
OplSynth* whole_nuked_synth();
} // namespace pc

namespace {

pc::OplSynth& page_chip = *pc::nuked_synth();
pc::OplSynth& whole_chip = *pc::whole_nuked_synth();

struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// A register of the first bank, mostly one the chip has (operators, channels, rhythm, the
// waveform switch), now and then any at all.
uint8_t some_register(Random& r) {
    static constexpr uint8_t bases[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    switch (r.below(8)) {
    case 0: return static_cast<uint8_t>(r.below(256));
    case 1: return static_cast<uint8_t>(0xA0 + r.below(9));
    case 2: return static_cast<uint8_t>(0xB0 + r.below(9));
    case 3: return static_cast<uint8_t>(0xC0 + r.below(9));
    case 4: {
        static constexpr uint8_t globals[] = {0x01, 0x08, 0xBD};
        return globals[r.below(3)];
    }
    default: return static_cast<uint8_t>(bases[r.below(5)] + r.below(0x16));
    }
}

struct Scenario {
    const char* name;
    uint32_t seed;
    uint32_t seconds;
    uint32_t max_gap; // samples between two writes, at most
    bool rhythm;      // the drums on, with deep vibrato and tremolo
};

constexpr Scenario SCENARIOS[] = {
    {"random writes, close together", 1, 20, 64, false},
    {"random writes, far apart", 2, 30, 4000, false},
    {"the rhythm section with waveforms and feedback", 3, 20, 1500, true},
};

void write_both(uint8_t reg, uint8_t value) {
    page_chip.write(reg, value);
    whole_chip.write(reg, value);
}

bool run(const Scenario& s) {
    page_chip.reset();
    whole_chip.reset();
    Random r{s.seed};
    if (s.rhythm) {
        write_both(0x01, 0x20); // waveform select on
        for (uint8_t op = 0; op < 0x16; ++op) {
            write_both(static_cast<uint8_t>(0xE0 + op), static_cast<uint8_t>(op & 3));
            write_both(static_cast<uint8_t>(0x20 + op), 0xE1);
            write_both(static_cast<uint8_t>(0x60 + op), 0xF3);
        }
        for (uint8_t ch = 0; ch < 9; ++ch) write_both(static_cast<uint8_t>(0xC0 + ch), 0x0F);
    }
    static int16_t page_out[2 * 4096];
    static int16_t whole_out[2 * 4096];
    const uint64_t total = static_cast<uint64_t>(s.seconds) * pc::OPL_RATE_HZ;
    uint64_t done = 0, loud = 0;
    while (done < total) {
        const auto n = static_cast<uint32_t>(1 + r.below(s.max_gap));
        const uint32_t frames = n < 4096 ? n : 4096;
        page_chip.render(page_out, frames);
        whole_chip.render(whole_out, frames);
        for (uint32_t i = 0; i < 2 * frames; ++i) {
            if (page_out[i] != whole_out[i]) {
                std::printf("FAIL  %s: sample %llu differs (%d, whole core %d)\n", s.name,
                            static_cast<unsigned long long>(done + i / 2), page_out[i],
                            whole_out[i]);
                return false;
            }
            if (page_out[i] > 256 || page_out[i] < -256) ++loud;
        }
        done += frames;
        if (s.rhythm) {
            // Drums struck and let go at random, with the depths switched now and then.
            write_both(0xBD, static_cast<uint8_t>(0xE0 | r.below(32)));
            write_both(static_cast<uint8_t>(0xA0 + 6 + r.below(3)),
                       static_cast<uint8_t>(r.below(256)));
            write_both(static_cast<uint8_t>(0xB0 + 6 + r.below(3)),
                       static_cast<uint8_t>(r.below(32)));
        }
        write_both(some_register(r), static_cast<uint8_t>(r.below(256)));
    }
    // Silence would compare equal whatever the loop did: the music must have been there.
    const bool heard = loud * 10 > total;
    std::printf("%s  %s: %llu frames the same, %llu%% of the samples loud\n",
                heard ? "ok   " : "FAIL ", s.name, static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(loud * 50 / total));
    return heard;
}

} // namespace

int main() {
    int failed = 0;
    for (const Scenario& s : SCENARIOS)
        if (!run(s)) ++failed;
    return failed == 0 ? 0 : 1;
}
