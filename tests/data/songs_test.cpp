// The songs, read as the game's player reads them: header offsets, instruments, events, the
// end of the song, the length at the player's real rate, and no note lost for want of a voice.
// And one of them rendered by a player that no one here wrote.
#include "tests/data/data_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "sound/music.h"

namespace datatest {
namespace {

// The game's seven songs, in the order it plays them.
constexpr auto SONGS = SONG_FILES;

struct Walk {
    std::string error;
    double seconds = 0;
    int max_note = 0, max_velocity = 0, max_program = -1;
    int instruments = 0;
    int most_held = 0;     // melodic notes sounding at once, at worst
    int voices_needed = 0; // the voices there were at that moment (9, or 6 in rhythm mode)
    bool rhythm = false;
    bool ended = false;
};

// Steps through the music data as the player does: a delta N > 0 costs N + 1 interrupts.
Walk walk(const Bytes& f) {
    Walk w;
    if (f.size() < 40) {
        w.error = "no header";
        return w;
    }
    const size_t instruments = u16(f, 6), music = u16(f, 8);
    const unsigned tps = u16(f, 12);
    w.instruments = u16(f, 36);
    if (instruments + size_t(w.instruments) * 16 > music || music >= f.size()) {
        w.error = "instrument block or music data outside the file";
        return w;
    }
    const double rate = tps > 18 ? 1193180.0 / double(1093180 / tps) : 1193180.0 / 65536.0;
    size_t pos = music;
    auto delta = [&]() {
        uint32_t v = 0;
        while (pos < f.size()) {
            const uint8_t b = f[pos++];
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return v;
    };
    long interrupts = 0;
    uint8_t status = 0;
    int melodic_voices = 9;
    std::set<std::pair<int, int>> held; // (channel, note) of melodic notes
    uint32_t d = delta();
    interrupts += d ? d + 1 : 0;
    while (pos < f.size()) {
        if (f[pos] & 0x80) status = f[pos++];
        if (pos + 1 >= f.size() + ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 0))
            break;
        const int ch = status & 0x0F, d1 = f[pos], d2 = pos + 1 < f.size() ? f[pos + 1] : 0;
        const bool percussion = melodic_voices == 6 && ch >= 11;
        switch (status & 0xF0) {
        case 0x80:
        case 0x90:
            w.max_note = std::max(w.max_note, d1);
            if ((status & 0xF0) == 0x90 && d2 > 0) {
                w.max_velocity = std::max(w.max_velocity, d2);
                if (!percussion) held.insert({ch, d1});
            } else if (!percussion) {
                held.erase({ch, d1});
            }
            if (int(held.size()) > w.most_held) {
                w.most_held = int(held.size());
                w.voices_needed = melodic_voices;
            }
            if (int(held.size()) > melodic_voices)
                w.error = "more notes than voices at " + std::to_string(pos);
            pos += 2;
            break;
        case 0xB0:
            if (d1 == 0x67) {
                melodic_voices = d2 ? 6 : 9;
                w.rhythm |= d2 != 0;
            }
            pos += 2;
            break;
        case 0xC0:
            w.max_program = std::max(w.max_program, d1);
            pos += 1;
            break;
        case 0xD0: pos += 1; break;
        case 0xA0:
        case 0xE0: pos += 2; break;
        case 0xF0:
            pos += 2;
            if (d1 == 0x2F) {
                w.ended = true;
                if (pos != f.size()) w.error = "bytes after the end of the song";
                w.seconds = double(interrupts) / rate;
                return w;
            }
            break;
        default: w.error = "event before any status byte"; return w;
        }
        d = delta();
        interrupts += d ? d + 1 : 0;
    }
    w.error = "music data ends without the end-of-song event";
    return w;
}

TEST(Songs, ParseAsThePlayerReadsThemAndLastLongEnough) {
    int rhythm_songs = 0;
    for (const char* name : SONGS) {
        const Bytes f = read_bytes(data_dir() + "/" + name);
        ASSERT_FALSE(f.empty()) << name;
        EXPECT_LE(f.size(), 50000u) << name << " does not fit the music buffer";
        const Walk w = walk(f);
        EXPECT_EQ(w.error, "") << name;
        EXPECT_TRUE(w.ended) << name;
        EXPECT_GE(w.seconds, 45.0) << name;
        EXPECT_LE(w.max_note, 127) << name;
        EXPECT_LE(w.max_velocity, 127) << name;
        EXPECT_GT(w.instruments, 0) << name;
        EXPECT_LT(w.max_program, w.instruments) << name << " uses an instrument it lacks";
        EXPECT_GE(u16(f, 12), 19) << name << ": at 18 or below the player ignores the rate";
        // The file ends with FF 2F 00 exactly.
        EXPECT_EQ(std::memcmp(&f[f.size() - 3], "\xFF\x2F\x00", 3), 0) << name;
        rhythm_songs += w.rhythm;
    }
    EXPECT_GE(rhythm_songs, 1) << "some song should use rhythm mode";
    EXPECT_LE(rhythm_songs, 6) << "some song should use melody mode";
}

TEST(Songs, WalkerCatchesBrokenFiles) {
    // A tiny song by hand: header, one instrument, note on, note off, end.
    Bytes f = {'C', 'T', 'M', 'F', 1, 1, 40, 0, 56, 0, 0, 0, 96, 0};
    while (f.size() < 56) f.push_back(0);
    f[36] = 1;
    for (int b : {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})
        f.push_back(uint8_t(b));
    Walk w = walk(f);
    EXPECT_EQ(w.error, "");
    // 97 interrupts for the delta of 96 at 1193180 / 11387 a second.
    EXPECT_NEAR(w.seconds, 97.0 / (1193180.0 / 11387.0), 1e-9);
    Bytes cut(f.begin(), f.end() - 3);
    EXPECT_NE(walk(cut).error, "");
    Bytes ten;
    for (size_t i = 0; i < 56; ++i) ten.push_back(f[i]);
    for (int i = 0; i < 10; ++i) {
        for (int b : {0x00, 0x90, 60 + i, 0x40}) ten.push_back(uint8_t(b));
    }
    for (int b : {0x00, 0xFF, 0x2F, 0x00}) ten.push_back(uint8_t(b));
    EXPECT_NE(walk(ten).error, "") << "ten notes at once on nine voices";
}

// Reads a WAV file's 16-bit samples and returns their RMS level, or -1.
double wav_rms(const std::string& path, size_t* samples) {
    const Bytes b = read_bytes(path);
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return -1;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = uint32_t(b[at + 4] | (b[at + 5] << 8) | (b[at + 6] << 16) |
                                       (uint32_t(b[at + 7]) << 24));
        if (std::memcmp(&b[at], "data", 4) == 0) {
            double sum = 0;
            size_t n = 0;
            for (size_t i = at + 8; i + 1 < b.size() && i < at + 8 + size; i += 2, ++n) {
                const int16_t s = int16_t(b[i] | (b[i + 1] << 8));
                sum += double(s) * double(s);
            }
            *samples = n;
            return n ? std::sqrt(sum / double(n)) : 0;
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

// One song through a player that no one here wrote, as an independent reader of our files;
// the tests of song_notes_test.cpp play every song through the game's own player.
TEST(Songs, AdplayRendersTheTitleThemeToSound) {
    if (std::system("command -v adplay >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "adplay not installed";
    const std::string name = SONGS[0];
    const std::string wav = scratch_dir() + "/" + name + ".wav";
    // A low rate keeps the rendering quick; loudness does not depend on it.
    const std::string cmd = "timeout 120 adplay -f 11025 --mono -O disk -d '" + wav + "' -o '" +
                            data_dir() + "/" + name + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
    size_t samples = 0;
    const double rms = wav_rms(wav, &samples);
    EXPECT_GT(rms, 300) << name << " renders silent";
    EXPECT_GT(samples, 11025u * 10) << name << " renders too short";
    std::remove(wav.c_str());
}

} // namespace
} // namespace datatest
