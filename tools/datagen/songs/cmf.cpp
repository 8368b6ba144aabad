/*
 * Turns a Song, whose parts are written as text, into the bytes of a CMF file. parse_notes reads a
 * part into events counted in steps, step_time converts steps to player interrupts, and build_cmf
 * collects the events of the parts, sorts them by time and writes them as gaps. The offsets of
 * title, instruments and music are first written as zero and patched once the block they point to
 * begins.
 */
#include "tools/datagen/songs/cmf.h"

#include "platform/machine/backend.h"
#include "sound/cmf_header.h"
#include "sound/player.h"
#include "tools/datagen/formats/bytes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace datagen {

// The rate follows from the timer's whole-number divisor, so it need not equal the header's. Rates
// up to 18 get the longest period, 65536 clocks or about 18.2 Hz.
double player_rate_hz(int ticks_per_second) {
    constexpr double PIT_HZ = pc::PIT_CLOCK_HZ;
    if (ticks_per_second <= 18) return PIT_HZ / 65536.0;
    return PIT_HZ / double(TICK_CLOCK / uint32_t(ticks_per_second));
}

std::vector<NoteEvent> parse_notes(const std::string& text) {
    std::vector<NoteEvent> out;
    std::istringstream in(text);
    std::string tok;
    int pos = 0, length = 4;
    std::vector<size_t> tied, tying; // notes held on into the next token
    while (in >> tok) {
        if (tok == "|") continue;
        const bool tie = !tok.empty() && tok.back() == '~';
        if (tie) tok.pop_back();
        const size_t colon = tok.find(':');
        if (colon != std::string::npos) {
            length = std::atoi(tok.c_str() + colon + 1);
            tok = tok.substr(0, colon);
        }
        size_t start = 0;
        // The last note sets plus to tok.size(), which puts start one past the end and stops the
        // loop. An empty piece counts as a rest.
        while (start <= tok.size()) {
            size_t plus = tok.find('+', start);
            if (plus == std::string::npos) plus = tok.size();
            const std::string p = tok.substr(start, plus - start);
            int note = -1;
            if (!p.empty() && p[0] != 'r') {
                static const int BASE[7] = {9, 11, 0, 2, 4, 5, 7}; // a..g
                note = BASE[std::tolower(p[0]) - 'a'];
                size_t i = 1;
                if (i < p.size() && p[i] == '#') {
                    ++note;
                    ++i;
                } else if (i < p.size() && p[i] == 'b') {
                    --note;
                    ++i;
                }
                // bb3 gives 11 - 1 + (3 + 1) * 12 = 58.
                note += (std::atoi(p.c_str() + i) + 1) * 12;
            }
            size_t at = out.size();
            // A note of the same pitch held over from the token before is lengthened instead of
            // struck again: c6:1~ c6:5 yields one event of length 6.
            for (size_t t : tied) {
                if (note >= 0 && out[t].note == note) at = t;
            }
            if (at < out.size()) {
                out[at].length += length;
            } else {
                out.push_back({pos, length, note});
            }
            if (tie && note >= 0) tying.push_back(at);
            start = plus + 1;
        }
        // Ties reach just one token on; bar lines are skipped earlier and so don't break them.
        tied.swap(tying);
        tying.clear();
        pos += length;
    }
    return out;
}

namespace {

struct Event {
    long time = 0; // player interrupts
    int order = 0; // offs before controllers before ons at the same time
    std::vector<uint8_t> bytes;
};

// Seven bits per byte, highest group first, with the top bit set on each but the last: 200 becomes
// 0x81 0x48.
void put_delta(ByteWriter& out, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n-- > 0) out.u8(groups[n] | (n ? 0x80u : 0u));
}

} // namespace

// The changes must be in rising order of first_step, as the loop stops at the first one not yet
// reached. With 12 interrupts a step and a change to 10 at step 16, step 20 lies at 16 * 12 + 4 *
// 10 = 232.
long step_time(const Song& song, int step) {
    long t = 0;
    int at = 0, rate = song.step_interrupts;
    for (const Song::TempoChange& c : song.tempo) {
        if (c.first_step >= step) break;
        t += long(c.first_step - at) * rate;
        at = c.first_step;
        rate = c.interrupts;
    }
    return t + long(step - at) * rate;
}

CmfInfo build_cmf(const Song& song) {
    CmfInfo info;
    std::vector<Event> events;
    // Rhythm mode is switched on before the first note.
    if (song.rhythm) events.push_back({0, 1, {0xB0, 0x67, 0x01}});
    int last_step = 0;
    for (const Part& part : song.parts) {
        const uint8_t ch = uint8_t(part.channel);
        events.push_back({0, 1, {uint8_t(0xC0 | ch), uint8_t(part.patch)}});
        for (const NoteEvent& n : parse_notes(part.notes)) {
            const long on = step_time(song, n.start);
            const long full = step_time(song, n.start + n.length) - on;
            // Taken before rests are skipped, so a closing rest still lengthens the song.
            last_step = std::max(last_step, n.start + n.length);
            if (n.note < 0) continue;
            // The gate shortens the sounding time, not the step: 48 interrupts at 95 percent give
            // 45.
            long len = full * part.gate_percent / 100;
            if (len < 2) len = 2;
            info.max_note = std::max(info.max_note, n.note);
            info.max_velocity = std::max(info.max_velocity, part.velocity);
            events.push_back(
                {on, 2, {uint8_t(0x90 | ch), uint8_t(n.note), uint8_t(part.velocity)}});
            events.push_back({on + len, 0, {uint8_t(0x80 | ch), uint8_t(n.note), 0}});
        }
    }
    const long song_end = step_time(song, last_step + song.release_steps);
    // At equal times an off goes before an on, or a repeated pitch would be cut as it starts;
    // stability keeps the order of the parts.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });

    ByteWriter out;
    out.text("CTMF");
    out.u16(0x0101);
    out.u16(0);                                  // instrument block, patched below
    out.u16(0);                                  // music data, patched below
    out.u16(unsigned(song.step_interrupts * 4)); // ticks per quarter, for other players
    out.u16(unsigned(song.ticks_per_second));
    out.u16(0); // title, patched below
    out.u16(0); // composer
    out.u16(0); // remarks
    uint8_t used[16] = {};
    for (const Part& p : song.parts) used[p.channel] = 1;
    out.append(used, 16);
    out.u16(unsigned(song.patches.size()));
    out.u16(120); // basic tempo
    out.patch_u16(CMF_TITLE_OFFSET, unsigned(out.size()));
    out.text(song.title);
    out.u8(0);
    out.patch_u16(CMF_INSTRUMENTS_OFFSET, unsigned(out.size()));
    for (const FmPatch& p : song.patches) {
        out.append(p.reg, 11);
        out.zeros(5);
    }
    out.patch_u16(CMF_MUSIC_OFFSET, unsigned(out.size()));

    long now = 0, interrupts = 0;
    for (const Event& e : events) {
        long gap = e.time - now;
        // A single interrupt cannot be expressed (delta 1 lasts two); such events join the
        // earlier ones.
        if (gap == 1) gap = 0;
        put_delta(out, uint32_t(gap > 0 ? gap - 1 : 0));
        interrupts += gap;
        // The written time is what now follows, so an interrupt dropped above returns in the next
        // gap: events at 10, 11 and 20 are written as gaps of 10, 0 and 10.
        now += gap;
        out.append(e.bytes);
    }
    // Close the last bar so the restart falls on the beat.
    const long tail = std::max(2L, song_end - now);
    put_delta(out, uint32_t(tail - 1));
    interrupts += tail;
    out.u8(0xFF);
    out.u8(0x2F);
    out.u8(0x00);
    info.bytes = out.bytes();
    info.seconds = double(interrupts) / player_rate_hz(song.ticks_per_second);
    return info;
}

} // namespace datagen
