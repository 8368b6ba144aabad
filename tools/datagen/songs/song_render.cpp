/*
 * Measures how loud the parts of a song come out of the game's own player. analyse_song builds CMF
 * data from chosen parts, render_with_player records it to a WAV file, and the left channel is
 * reduced to power per 10 ms block. Masks worked out from the note data pick the blocks where the
 * lead sounds, so lead and accompaniment are compared over the same time. Renderings share
 * MusicBuffer, the machine and the scratch file, so they must run one after another. slice stands
 * apart and cuts a range of steps out of a song.
 */
#include "tools/datagen/songs/song_render.h"
#include "platform/opl/recorder.h"

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/opl/chip.h"
#include "sound/music.h"
#include "sound/player.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace datagen {

namespace {

std::vector<int16_t> read_wav_left(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    // The recorder writes a plain 44-byte header and interleaved stereo frames.
    for (size_t i = 44; i + 3 < b.size(); i += 4) {
        // char may be signed, so each byte passes through uint8_t first, or a low byte of 0x80 and
        // above would set the high bits.
        left.push_back(int16_t(uint16_t(uint8_t(b[i]) | uint16_t(uint8_t(b[i + 1]) << 8))));
    }
    return left;
}

// Powers and masks are matched by block index, so both have to count in this same length.
constexpr double BLOCK_S = 0.01;

// Mean square of each 10 ms block.
std::vector<double> block_power(const std::vector<int16_t>& s) {
    const size_t n = size_t(BLOCK_S * pc::OPL_RATE_HZ);
    // Rounded up, so a short last block is kept; below it is divided by the samples it really has.
    std::vector<double> out((s.size() + n - 1) / n, 0.0);
    for (size_t i = 0; i < s.size(); ++i) out[i / n] += double(s[i]) * double(s[i]);
    for (size_t b = 0; b < out.size(); ++b) out[b] /= double(std::min(n, s.size() - b * n));
    return out;
}

// Averages power, not decibels, over the marked blocks and gives it relative to 16-bit full scale.
// -120 stands for no marked block or pure silence, and print_song_levels tests against it. An RMS
// of 3276.8 gives -20 dB.
double db_over(const std::vector<double>& power, const std::vector<bool>& mask) {
    double sum = 0;
    size_t n = 0;
    for (size_t b = 0; b < mask.size() && b < power.size(); ++b) {
        if (!mask[b]) continue;
        sum += power[b];
        ++n;
    }
    if (n == 0 || sum <= 0) return -120;
    return 10.0 * std::log10(sum / double(n) / (32768.0 * 32768.0));
}

// The 10 ms blocks in which one part has a note sounding, from its note data.
std::vector<bool> part_mask(const Song& song, const Part& part, const SongRendering& r,
                            size_t blocks, int from_step = 0, int to_step = 1 << 30) {
    std::vector<bool> mask(blocks, false);
    for (const NoteEvent& n : parse_notes(part.notes)) {
        // A note belongs to the range it starts in, even if it sounds on past to_step.
        if (n.note < 0 || n.start < from_step || n.start >= to_step) continue;
        const long on = step_time(song, n.start);
        const long len = (step_time(song, n.start + n.length) - on) * part.gate_percent / 100;
        const double t0 = r.first_tick_s + double(on) / r.rate_hz,
                     t1 = t0 + double(len) / r.rate_hz;
        // A block partly covered counts too: a note from 0.034 s to 0.052 s marks blocks 3, 4 and
        // 5.
        for (size_t b = size_t(t0 / BLOCK_S); b < blocks && double(b) * BLOCK_S < t1; ++b)
            mask[b] = true;
    }
    return mask;
}

std::vector<bool> either(const std::vector<bool>& a, const std::vector<bool>& b) {
    std::vector<bool> out(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = a[i] || b[i];
    return out;
}

// Transforms in place; the length must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // j runs through the bit-reversed values of i, and i < j swaps each pair once: with eight
    // values, 1 and 4 change places.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into ones of len, with z stepping round
    // the unit circle.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * std::numbers::pi / double(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> z(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                z *= w;
            }
        }
    }
}

// Share of the energy above f_hz, over 4096-sample Hann frames that lie in the mask.
double energy_above(const std::vector<int16_t>& s, const std::vector<bool>& mask, double f_hz) {
    constexpr size_t N = 4096;
    std::vector<double> window(N);
    for (size_t i = 0; i < N; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(N));
    const size_t cut = size_t(f_hz * double(N) / pc::OPL_RATE_HZ);
    double high = 0, all = 0;
    std::vector<std::complex<double>> a(N);
    for (size_t at = 0; at + N <= s.size(); at += N) {
        // The frame's middle sample decides whether it counts, so its edges may reach beyond the
        // mask.
        const size_t mid = size_t(double(at + N / 2) / pc::OPL_RATE_HZ / BLOCK_S);
        if (mid >= mask.size() || !mask[mid]) continue;
        for (size_t i = 0; i < N; ++i) a[i] = double(s[at + i]) * window[i];
        fft(a);
        // Bin 0 is the constant offset, and for real input the upper half mirrors the lower, so
        // both stay out.
        for (size_t k = 1; k < N / 2; ++k) {
            const double p = std::norm(a[k]);
            all += p;
            if (k >= cut) high += p;
        }
    }
    return all > 0 ? high / all : 0;
}

// Patches and tempo stay whole, so the kept parts hold their patch numbers and their timing.
Song only(const Song& song, const std::vector<int>& keep) {
    Song s = song;
    s.parts.clear();
    for (int i : keep) s.parts.push_back(song.parts[size_t(i)]);
    return s;
}

} // namespace

// Rewrites each part's notation for the steps from up to but not including to, counted from zero
// again. Notes begun before that range are dropped, and tempo changes are flattened into one
// average step length, rounded down.
Song slice(const Song& song, int from, int to) {
    Song s = song;
    s.tempo.clear();
    s.passes.clear();
    s.step_interrupts = int((step_time(song, to) - step_time(song, from)) / std::max(1, to - from));
    for (Part& p : s.parts) {
        std::string notes;
        int at = 0;
        auto gap = [&](int until) {
            if (until > at) notes += "r:" + std::to_string(until - at) + " ";
            at = std::max(at, until);
        };
        // A chord is written whole, at the longest of its notes' lengths.
        const std::vector<NoteEvent> events = parse_notes(p.notes);
        // Events with one start are neighbours in the list, as parse_notes emits a chord in one
        // go.
        for (size_t i = 0; i < events.size();) {
            size_t j = i;
            std::string chord;
            int len = 0;
            while (j < events.size() && events[j].start == events[i].start) {
                if (events[j].note >= 0) {
                    static const char* const NAMES[12] = {"c",  "c#", "d",  "d#", "e",  "f",
                                                          "f#", "g",  "g#", "a",  "a#", "b"};
                    if (!chord.empty()) chord += '+';
                    // Undoes the pitch formula of parse_notes: 61 becomes c#4, from 61 % 12 = 1
                    // and 61 / 12 - 1 = 4.
                    chord += NAMES[events[j].note % 12];
                    chord += std::to_string(events[j].note / 12 - 1);
                }
                len = std::max(len, events[j].length);
                ++j;
            }
            const int start = events[i].start;
            i = j;
            // Rests are not copied; gap writes the silence before the next chord.
            if (chord.empty() || start < from || start >= to) continue;
            gap(start - from);
            const int l = std::min(len, to - start);
            notes += chord + ":" + std::to_string(l) + " ";
            at += l;
        }
        // The closing rest keeps the slice at its full length, since build_cmf counts rests
        // towards the end.
        gap(to - from);
        p.notes = notes;
    }
    return s;
}

// Returns true if the song reached its end within the limit. Recording starts before the player,
// so the time to the first timer tick is measured and kept, and part_mask adds it to place notes
// in the recording.
bool render_with_player(const std::vector<uint8_t>& cmf, const std::string& wav_path,
                        SongRendering* keep) {
    if (cmf.size() > MUSIC_BUFFER_SIZE) return false;
    pc::headless_start(0);
    pc::opl_install(true);
    std::copy(cmf.begin(), cmf.end(), MusicBuffer.begin());
    if (!pc::audio_record_start(wav_path.c_str())) return false;
    const uint64_t start = pc::clock_ns();
    if (player_start(MusicBuffer.data(), uint32_t(cmf.size())) != FM_OK) {
        pc::audio_record_stop();
        return false;
    }
    const double first_tick_s = double(pc::next_timer_tick_ns() - start) / 1e9;
    // A reload of 0 means 65536 to the timer.
    const double rate =
        1193180.0 /
        double(pc::timer_interrupt_state().reload ? pc::timer_interrupt_state().reload : 65536);
    // Songs are minutes long at most; the limit only guards against a file without an end.
    const uint64_t limit = uint64_t(900) * 1000000000ull;
    while (!(player_status() & FLAG_SONG_END) && pc::clock_ns() - start < limit) pc::delay_ms(10);
    const bool ended = (player_status() & FLAG_SONG_END) != 0;
    pc::delay_ms(400); // the last release rings out
    pc::audio_record_stop();
    if (keep != nullptr) {
        keep->left = read_wav_left(wav_path);
        keep->first_tick_s = first_tick_s;
        keep->rate_hz = rate;
        keep->ended = ended;
    }
    return ended;
}

SongLevels analyse_song(const Song& song, const std::string& scratch_wav, bool per_part) {
    SongLevels out;
    const int n = int(song.parts.size());
    auto is_lead = [&](int i) {
        return std::find(song.lead_parts.begin(), song.lead_parts.end(), i) !=
               song.lead_parts.end();
    };
    std::vector<int> leads, rest;
    for (int i = 0; i < n; ++i) (is_lead(i) ? leads : rest).push_back(i);

    SongRendering r;
    for (int i = 0; per_part && i < n; ++i) {
        render_with_player(build_cmf(only(song, {i})).bytes, scratch_wav, &r);
        const std::vector<double> power = block_power(r.left);
        out.parts.push_back(
            {i, is_lead(i),
             db_over(power, part_mask(song, song.parts[size_t(i)], r, power.size()))});
    }
    render_with_player(build_cmf(only(song, leads)).bytes, scratch_wav, &r);
    const std::vector<double> lead_power = block_power(r.left);
    std::vector<bool> lead_mask(lead_power.size(), false);
    for (int i : leads)
        lead_mask = either(lead_mask, part_mask(song, song.parts[size_t(i)], r, lead_power.size()));
    out.lead_db = db_over(lead_power, lead_mask);
    out.lead_above_12k = energy_above(r.left, lead_mask, 12000.0);

    render_with_player(build_cmf(only(song, rest)).bytes, scratch_wav, &r);
    const std::vector<double> acc_power = block_power(r.left);
    // Measured over the lead's mask, so passages where the accompaniment plays alone don't raise
    // it.
    out.accompaniment_db = db_over(acc_power, lead_mask);

    for (size_t p = 0; p < song.passes.size(); ++p) {
        // The last pass is left open, with 1 << 30 as its end.
        const int from = song.passes[p],
                  to = p + 1 < song.passes.size() ? song.passes[p + 1] : 1 << 30;
        std::vector<bool> m(lead_mask.size(), false);
        for (int i : leads)
            m = either(m, part_mask(song, song.parts[size_t(i)], r, m.size(), from, to));
        // A difference in dB is a ratio of powers: -18 against -26 gives a margin of 8.
        out.pass_margin_db.push_back(db_over(lead_power, m) - db_over(acc_power, m));
    }
    return out;
}

bool print_song_levels(const std::vector<Song>& songs, const std::string& scratch_dir) {
    const std::string wav = scratch_dir + "/levels_scratch.wav";
    bool ok = true;
    std::printf("song  part  ch patch            vel  level dBFS (where it sounds)\n");
    for (size_t i = 0; i < songs.size(); ++i) {
        const Song& s = songs[i];
        const SongLevels l = analyse_song(s, wav);
        for (const PartLevel& p : l.parts) {
            const Part& part = s.parts[size_t(p.part)];
            std::printf("%zu %-22s %d %2d %-16s %3d  %6.1f%s\n", i,
                        p.part == 0 ? s.title.c_str() : "", p.part, part.channel,
                        s.patches[size_t(part.patch)].name, part.velocity, p.db,
                        p.lead ? "  lead" : "");
        }
        std::printf("%zu   lead %.1f dB, accompaniment %.1f dB over the lead's time: lead above by "
                    "%.1f dB; "
                    "lead energy above 12 kHz %.1f %%\n",
                    i, l.lead_db, l.accompaniment_db, l.lead_db - l.accompaniment_db,
                    100.0 * l.lead_above_12k);
        if (!l.pass_margin_db.empty()) {
            std::printf("%zu   lead above accompaniment by pass:", i);
            for (double m : l.pass_margin_db) std::printf(" %.1f", m);
            std::printf(" dB\n");
        }
        // A silent or missing lead fails the result, but the remaining songs are still printed.
        ok &= l.lead_db > -120;
    }
    std::remove(wav.c_str());
    return ok;
}

} // namespace datagen
