// The arrangements held against the scores they come from, read from the generator's note
// data; and the tune above its accompaniment, played through the game's own player.
#include "tools/datagen/songs/cmf.h"
#include "tools/datagen/songs/song_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace datatest {
namespace {

using datagen::NoteEvent;
using datagen::Song;

// A song by its title: the tests are about the pieces, whichever file holds them.
const Song& song(const std::string& title) {
    static const std::vector<Song> songs = datagen::all_songs();
    for (const Song& s : songs) {
        if (s.title == title) return s;
    }
    ADD_FAILURE() << "no song " << title;
    return songs.front();
}

int pitch(const char* name) { return datagen::parse_notes(name).front().note; }

std::vector<NoteEvent> notes(const Song& s, size_t part) {
    std::vector<NoteEvent> out;
    for (const NoteEvent& n : datagen::parse_notes(s.parts.at(part).notes)) {
        if (n.note >= 0) out.push_back(n);
    }
    return out;
}

// The notes of a part that begin at a step.
std::vector<int> at(const std::vector<NoteEvent>& ns, int step) {
    std::vector<int> out;
    for (const NoteEvent& n : ns) {
        if (n.start == step) out.push_back(n.note);
    }
    return out;
}

int top(const std::vector<NoteEvent>& ns, int step) {
    const std::vector<int> v = at(ns, step);
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

int song_steps(const Song& s) {
    int end = 0;
    for (size_t p = 0; p < s.parts.size(); ++p) {
        for (const NoteEvent& n : datagen::parse_notes(s.parts[p].notes))
            end = std::max(end, n.start + n.length);
    }
    return end;
}

TEST(SongNotes, TiesHoldOneNoteOverTheBarLine) {
    const std::vector<NoteEvent> n = datagen::parse_notes("e5:1 c6:1~ | c6:5 c6:1 d6:1");
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[1].start, 1);
    EXPECT_EQ(n[1].length, 6);
    EXPECT_EQ(n[2].start, 7) << "a note after the tie is struck again";
    EXPECT_EQ(n[3].start, 8);
}

// The strain's bars 1 to 3 (and again 9 to 11): the middle C tied over into bar 2, the run
// C D D# an octave above it on bar 2's last sixteenths, the accented E on bar 3's downbeat.
TEST(SongNotes, EntertainerRunLandsItsEOnTheDownbeat) {
    const Song& s = song("The Entertainer");
    const struct {
        size_t part;
        int strain;
    } strains[] = {{0, 0}, {0, 256}, {1, 128}, {1, 256}};
    for (const auto& [part, strain] : strains) {
        const std::vector<NoteEvent> ns = notes(s, part);
        for (int head : {strain, strain + 64}) {
            SCOPED_TRACE("part " + std::to_string(part) + " bar " + std::to_string(head / 8 + 1));
            EXPECT_TRUE(at(ns, head + 8).empty()) << "the tied C is struck again on bar 2";
            EXPECT_EQ(at(ns, head + 7), std::vector<int>{pitch("c5")});
            EXPECT_EQ(at(ns, head + 13), std::vector<int>{pitch("c6")}) << "the octave leap";
            EXPECT_EQ(at(ns, head + 14), std::vector<int>{pitch("d6")});
            EXPECT_EQ(at(ns, head + 15), std::vector<int>{pitch("d#6")});
            EXPECT_EQ(at(ns, head + 16), std::vector<int>{pitch("e6")})
                << "the accented E off its downbeat";
        }
    }
}

// The strain held against the edition where the arrangement once strayed from it: bars 10 to
// 12 take the top of the right hand's octaves like the rest of the strain; the bass plays the
// lower note of the left hand's octaves, so it walks C G F E rather than leaping; the chords
// as the left hand spells them. Bars are the edition's, the strain starting at its bar 5.
TEST(SongNotes, EntertainerStrainAgainstTheEdition) {
    const Song& s = song("The Entertainer");
    const struct {
        size_t part; // 0 the tune (either voice), 2 the chords, 3 the bass
        int bar, pos;
        std::vector<const char*> expect;
    } cases[] = {
        {0, 10, 6, {"a5"}},
        {0, 10, 7, {"g5"}},
        {0, 11, 0, {"f#5"}},
        {0, 11, 2, {"c6"}},
        {0, 11, 3, {"e6"}},
        {0, 11, 7, {"a5"}},
        {0, 12, 0, {"d6"}},
        {3, 5, 0, {"c3"}},
        {3, 5, 4, {"g2"}},
        {3, 6, 0, {"f2"}},
        {3, 7, 0, {"g2"}},
        {3, 8, 0, {"c3"}},
        {3, 11, 4, {"d3"}},
        {3, 12, 2, {"g2"}},
        {3, 12, 6, {"b2"}},
        {3, 17, 4, {"bb2"}},
        {3, 18, 4, {"ab2"}},
        {2, 5, 2, {"e3", "g3", "c4"}},
        {2, 5, 6, {"g3", "bb3", "c4"}},
        {2, 11, 2, {"d3", "f#3", "a3", "c4"}},
        {2, 12, 0, {"g3", "b3"}},
        {2, 16, 4, {"g3", "c4", "e4"}},
    };
    // The piano has the tune in the first and third strains, the marimba in the second and third.
    const std::pair<size_t, int> tune_strains[] = {{0, 0}, {0, 256}, {1, 128}, {1, 256}};
    for (const auto& c : cases) {
        std::vector<std::pair<size_t, int>> where = {{c.part, 0}, {c.part, 128}, {c.part, 256}};
        if (c.part == 0) where.assign(std::begin(tune_strains), std::end(tune_strains));
        std::vector<int> expect;
        for (const char* n : c.expect) expect.push_back(pitch(n));
        for (const auto& [part, strain] : where) {
            std::vector<int> got = at(notes(s, part), strain + (c.bar - 5) * 8 + c.pos);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expect)
                << "part " << part << " strain at " << strain << " bar " << c.bar << " +" << c.pos;
        }
    }
}

// A ragtime, not a polka: no bass drum on the second beat, no snare on both off-beats.
TEST(SongNotes, EntertainerKitIsNoMarch) {
    const Song& s = song("The Entertainer");
    for (size_t p = 0; p < s.parts.size(); ++p) {
        const std::vector<NoteEvent> ns = notes(s, p);
        std::set<int> bars_with_both_offbeats, steps;
        for (const NoteEvent& n : ns) steps.insert(n.start);
        if (s.parts[p].channel == 11) {
            for (int t : steps) EXPECT_NE(t % 8, 4) << "bass drum on beat 2 at step " << t;
        }
        if (s.parts[p].channel == 12) {
            for (int t : steps)
                EXPECT_FALSE(t % 8 == 2 && steps.count(t + 4))
                    << "snare on both off-beats at step " << t;
        }
    }
}

// The pickup sounds alone before the left hand's first bar; bars 5 to 8 of A have G natural
// and cadence on E; the B section's last phrase lies a third above its first notes' C.
TEST(SongNotes, RondoPickupBarsFiveToEightAndTheBSection) {
    const Song& s = song("Rondo alla Turca");
    const std::vector<NoteEvent> tune = notes(s, 0);
    EXPECT_EQ(tune.front().start, 0);
    EXPECT_EQ(tune.front().note, pitch("b4"));
    EXPECT_EQ(top(tune, 4), pitch("c5")) << "bar 1's downbeat";
    EXPECT_EQ(notes(s, 2).front().start, 4) << "the bass's first note";
    EXPECT_GE(notes(s, 1).front().start, 4) << "the chords' first note";
    for (int section : {0, 64}) {
        SCOPED_TRACE("A at step " + std::to_string(section));
        const int bar5 = section + 4 + 32;
        EXPECT_EQ(at(tune, bar5 + 4), (std::vector<int>{pitch("e5"), pitch("g5")}))
            << "G natural in bar 5";
        EXPECT_EQ(top(tune, bar5 + 8 + 8 + 6), pitch("f#5"));
        EXPECT_EQ(top(tune, bar5 + 24), pitch("e5")) << "the cadence on E";
    }
    for (int section : {128, 256}) {
        SCOPED_TRACE("B at step " + std::to_string(section));
        EXPECT_EQ(top(tune, section + 4 + 6 * 8), pitch("e5"));
        EXPECT_EQ(top(tune, section + 4 + 6 * 8 + 4), pitch("f5"));
        EXPECT_EQ(top(tune, section + 4 + 7 * 8), pitch("b4"));
    }
}

// The left hand where the edition has it, A and E just below middle C under their chords;
// in B broken octaves and a single note after them, no chord; the second A's last bar E held
// under A and G#; the song's last bass the octave A.
TEST(SongNotes, RondoLeftHandWhereTheScoreHasIt) {
    const Song& s = song("Rondo alla Turca");
    const std::vector<NoteEvent> chords = notes(s, 1), bass = notes(s, 2);
    const struct {
        int step;
        std::vector<const char*> bass, chords;
    } cases[] = {
        {4, {"a3"}, {}},
        {6, {}, {"c4", "e4"}},
        {36, {"e3"}, {}},
        {52, {"e3"}, {}},
        {56, {"b2"}, {}},
        {58, {"b3"}, {}},
        {60, {"e3"}, {}},
        {64 + 60, {"e3"}, {}},
        {132, {"c3"}, {}},
        {134, {"c4"}, {}},
        {136, {"e3"}, {}},
        {138, {"e4"}, {}},
        {140, {"g3"}, {}},
        {164, {"a2"}, {}},
        {172, {"e3"}, {}},
        {196 + 24, {"f3"}, {}},
        {196 + 32, {"e3"}, {}},
        {196 + 36, {"d3"}, {}},
        {196 + 40, {"c3"}, {}},
        {244, {"e3"}, {"a3"}},
        {248, {"e3"}, {"g#3"}},
        {252, {"a2", "a3"}, {}},
        {380, {"a2", "a3"}, {"a3", "c4", "e4"}},
    };
    for (const auto& c : cases) {
        for (const auto& [part, names] : {std::pair{&bass, c.bass}, std::pair{&chords, c.chords}}) {
            std::vector<int> expect, got = at(*part, c.step);
            for (const char* n : names) expect.push_back(pitch(n));
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expect) << (part == &bass ? "bass" : "chords") << " at step " << c.step;
        }
    }
    for (const NoteEvent& n : chords) {
        EXPECT_FALSE((n.start >= 128 && n.start < 192) || (n.start >= 256 && n.start < 320))
            << "a chord in B at step " << n.start;
    }
}

// Bar 19 takes the tune down to E4; bars 17 to 21 change chord every bar.
TEST(SongNotes, GymnopedieBarNineteenAndTheHarmonyThatMovesOn) {
    const Song& s = song("Gymnopedie No. 1");
    const int bar = 6;
    EXPECT_EQ(at(notes(s, 0), 18 * bar), std::vector<int>{pitch("e4")});
    EXPECT_EQ(at(notes(s, 0), 17 * bar), std::vector<int>{pitch("f#5")});
    std::set<std::vector<int>> chords;
    for (int b = 16; b < 21; ++b) {
        std::vector<int> c = at(notes(s, 2), b * bar + 2);
        for (int n : at(notes(s, 1), b * bar)) c.push_back(n);
        chords.insert(c);
    }
    EXPECT_EQ(chords.size(), 5u);
    EXPECT_EQ(song_steps(s), 39 * bar) << "bars 1 to 39, the first ending";
}

// The left hand's bass lies low, in the second octave, under the chords and two octaves and
// more under the tune, through bars 1 to 36.
TEST(SongNotes, GymnopedieBassStaysLow) {
    const Song& s = song("Gymnopedie No. 1");
    const int bar = 6;
    int checked = 0;
    for (const NoteEvent& n : notes(s, 1)) {
        if (n.start >= 36 * bar) break;
        EXPECT_LT(n.note, pitch("c3")) << "bar " << n.start / bar + 1;
        ++checked;
    }
    EXPECT_EQ(checked, 36);
}

// The bass from bar 17 as the edition has it, down to B1 and A1 in bars 18, 22 and 34; over
// bar 37's held E the second voice's B and E come with the chords on beats two and three.
TEST(SongNotes, GymnopedieBassFromBarSeventeenAndBarThirtySeven) {
    const Song& s = song("Gymnopedie No. 1");
    const int bar = 6;
    const std::vector<NoteEvent> bass = notes(s, 1), chords = notes(s, 2);
    const char* edition[] = {"f#2", "b1", "e2", "e2", "d2", "a1",  "d2", "d2", "d2", "d2", "d2",
                             "d2",  "d2", "d2", "d2", "e2", "f#2", "b1", "e2", "e2", "e2"};
    for (int b = 17; b <= 37; ++b) {
        EXPECT_EQ(at(bass, (b - 1) * bar), std::vector<int>{pitch(edition[b - 17])}) << "bar " << b;
    }
    auto has = [](const std::vector<int>& v, int note) {
        return std::find(v.begin(), v.end(), note) != v.end();
    };
    const int b37 = 36 * bar;
    EXPECT_TRUE(has(at(chords, b37 + 2), pitch("b2"))) << "B on beat two";
    EXPECT_TRUE(has(at(chords, b37 + 4), pitch("e3"))) << "E on beat three";
    EXPECT_EQ(at(bass, 37 * bar), (std::vector<int>{pitch("a2"), pitch("g3")}));
    EXPECT_EQ(at(bass, 38 * bar), (std::vector<int>{pitch("d2"), pitch("a2"), pitch("d3")}));
}

// The left hand of bars 25, 26 and 29: the lower note held while a second voice enters over
// it, the lower one struck again on beat three where the edition has it; bar 32's chord.
TEST(SongNotes, MinuetLeftHandTwoVoicesInTheSecondHalf) {
    const Song& s = song("Menuett G-Dur");
    const int bar = 6, section = 96; // bar 17, the second section's first, at step 96
    std::vector<NoteEvent> left;
    for (size_t p = 1; p < s.parts.size(); ++p) {
        for (const NoteEvent& n : notes(s, p)) left.push_back(n);
    }
    auto starting = [&left](int step) {
        std::vector<std::pair<int, int>> out; // (note, length)
        for (const NoteEvent& n : left)
            if (n.start == step) out.emplace_back(n.note, n.length);
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::pair<int, int>>;
    const struct {
        int bar, beat;
        V expect;
    } cases[] = {
        {25, 0, {{pitch("b3"), 4}}},  {25, 1, {{pitch("d4"), 4}}},
        {25, 2, {{pitch("b3"), 2}}},  {26, 0, {{pitch("c4"), 4}}},
        {26, 1, {{pitch("e4"), 4}}},  {26, 2, {{pitch("c4"), 2}}},
        {29, 0, {{pitch("d3"), 6}}},  {29, 1, {}},
        {29, 2, {{pitch("f#3"), 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(starting(section + (c.bar - 17) * bar + 2 * c.beat), c.expect)
            << "bar " << c.bar << " beat " << c.beat + 1;
    }
    // Bar 32, the second half's close: the right hand's G with D and B under it.
    EXPECT_EQ(at(notes(s, 0), section + 15 * bar),
              (std::vector<int>{pitch("b3"), pitch("d4"), pitch("g4")}));
}

// The form p p q q p p, 24 bars a pass; under it the pedal with the root below its fifth, D
// and A# in q's second and fourth bars, the last phrase walking down B A G F# E C# B; the close
// on B minor.
TEST(SongNotes, MountainKingFormPedalAndClose) {
    const Song& s = song("In der Halle des Bergkoenigs");
    const std::vector<NoteEvent> tune = notes(s, 0), bass = notes(s, 1);
    auto bar_of = [](const std::vector<NoteEvent>& ns, int b) {
        std::vector<int> out;
        for (const NoteEvent& n : ns)
            if (n.start >= b * 8 && n.start < b * 8 + 8) out.push_back(n.note);
        return out;
    };
    auto line = [](std::initializer_list<const char*> names) {
        std::vector<int> out;
        for (const char* n : names) out.push_back(pitch(n));
        return out;
    };
    const std::vector<int> pedal = line({"b1", "f#2", "b1", "f#2"}),
                           d_major = line({"d2", "a2", "d2", "a2"}),
                           fsharp = line({"f#2", "c#3", "f#2", "c#3"}),
                           q_turn = line({"d2", "a#2", "f#2", "c#3"});
    const std::vector<int> p_bass[4] = {pedal, pedal, pedal, d_major};
    const std::vector<int> q_bass[4] = {fsharp, q_turn, fsharp, q_turn};
    const std::vector<int> walk[2] = {line({"b1", "b2", "a2", "g2"}),
                                      line({"f#2", "e2", "c#2", "b1"})};
    const int phrase[6] = {0, 0, 1, 1, 0, 0}; // p p q q p p
    for (int pass = 0; pass < 3; ++pass) {
        for (int ph = 0; ph < 6; ++ph) {
            for (int b = 0; b < 4; ++b) {
                const int bar = pass * 24 + ph * 4 + b;
                EXPECT_EQ(bar_of(tune, bar), bar_of(tune, phrase[ph] * 8 + b)) << "bar " << bar;
                const std::vector<int>& expect =
                    ph == 5 && b >= 2 ? walk[b - 2] : (phrase[ph] == 0 ? p_bass : q_bass)[b];
                EXPECT_EQ(bar_of(bass, bar), expect) << "bass, bar " << bar;
            }
        }
    }
    EXPECT_EQ(tune.back().note % 12, pitch("b4") % 12);
    EXPECT_EQ(bass.back().note % 12, pitch("b2") % 12);
    EXPECT_EQ(tune.back().start, 72 * 8 + 8) << "a cadence bar after the three passes";
}

// A quarter of the ground lasts about a second; the second voice plays what the first played
// one round (two bars) before, and the third what the second played.
TEST(SongNotes, KanonTempoAndImitation) {
    const Song& s = song("Kanon in D");
    const int bar = 32; // thirty-seconds
    const double quarter_s = 8.0 * s.step_interrupts / datagen::player_rate_hz(s.ticks_per_second);
    EXPECT_GT(quarter_s, 60.0 / 75.0);
    EXPECT_LT(quarter_s, 60.0 / 55.0);
    const std::vector<NoteEvent> first = notes(s, 2), second = notes(s, 3), third = notes(s, 4);
    int checked = 0;
    const std::pair<const std::vector<NoteEvent>*, const std::vector<NoteEvent>*> pairs[] = {
        {&first, &second}, {&second, &third}};
    for (const auto& [leader, follower] : pairs) {
        for (const NoteEvent& n : *follower) {
            if (n.start >= 20 * bar) continue; // the close
            EXPECT_EQ(at(*leader, n.start - 2 * bar), std::vector<int>{n.note})
                << "step " << n.start;
            ++checked;
        }
    }
    EXPECT_GT(checked, 250) << "every note of the two followers before the close";
    EXPECT_EQ(second.front().start, 4 * bar) << "the second voice enters in bar 5";
    EXPECT_EQ(third.front().start, 6 * bar) << "the third voice two bars after the second";
    // The first voice goes on with new music every round, never repeating one.
    std::set<std::vector<int>> rounds;
    for (int r = 1; r < 10; ++r) {
        std::vector<int> round;
        for (const NoteEvent& n : first)
            if (n.start >= r * 2 * bar && n.start < (r + 1) * 2 * bar) round.push_back(n.note);
        EXPECT_TRUE(rounds.insert(round).second) << "round " << r << " repeats an earlier one";
    }
}

// The first violin against the edition, bar by bar where its writing changes: the eighths of
// bars 7 to 10 in the octave above middle C, the dotted close of bar 10, bars 15 to 18 with
// their rests, the thirty-seconds of 19 and 20; then all voices and the bass close together
// on bar 21's downbeat.
TEST(SongNotes, KanonFirstViolinToBarTwenty) {
    const Song& s = song("Kanon in D");
    const int bar = 32;
    const std::vector<NoteEvent> first = notes(s, 2);
    auto note_at = [&first](int step) -> const NoteEvent* {
        for (const NoteEvent& n : first)
            if (n.start == step) return &n;
        return nullptr;
    };
    const struct {
        int bar, pos; // pos in thirty-seconds from the bar's start
        const char* pitch;
        int length;
    } expected[] = {
        {7, 0, "d4", 4},    {8, 12, "a4", 4},  {9, 12, "c#5", 4},  {9, 24, "a5", 4},
        {10, 20, "d5", 4},  {10, 24, "d5", 6}, {10, 30, "c#5", 2}, {15, 0, "f#4", 4},
        {15, 4, "f#5", 4},  {15, 8, "e5", 8},  {15, 20, "d5", 4},  {15, 24, "f#5", 8},
        {16, 24, "c#6", 8}, {17, 0, "d6", 4},  {17, 4, "d5", 4},   {17, 8, "c#5", 8},
        {17, 20, "b4", 4},  {18, 0, "d5", 12}, {18, 28, "a5", 4},  {19, 0, "a5", 2},
        {19, 2, "f#5", 1},  {19, 9, "a4", 1},  {19, 22, "f#4", 1}, {20, 0, "g4", 2},
        {20, 10, "d4", 1},  {20, 31, "a5", 1},
    };
    for (const auto& e : expected) {
        const int step = (e.bar - 1) * bar + e.pos;
        const NoteEvent* n = note_at(step);
        ASSERT_NE(n, nullptr) << "bar " << e.bar << " at " << e.pos;
        EXPECT_EQ(n->note, pitch(e.pitch)) << "bar " << e.bar << " at " << e.pos;
        EXPECT_EQ(n->length, e.length) << "bar " << e.bar << " at " << e.pos;
    }
    // The rests on the second beat's last eighth of bars 15 and 17.
    for (int b : {15, 17}) {
        for (const NoteEvent& n : first)
            EXPECT_FALSE(n.start < (b - 1) * bar + 20 && n.start + n.length > (b - 1) * bar + 16)
                << "bar " << b << " sounds over its rest";
    }
    EXPECT_EQ(song_steps(s), 21 * bar);
    std::vector<int> close;
    for (size_t p = 0; p < s.parts.size(); ++p) {
        for (const NoteEvent& n : notes(s, p))
            if (n.start == 20 * bar) close.push_back(n.note % 12);
    }
    std::sort(close.begin(), close.end());
    close.erase(std::unique(close.begin(), close.end()), close.end());
    EXPECT_EQ(close, (std::vector<int>{2, 6, 9})) << "the close is D major";
    EXPECT_EQ(at(notes(s, 4), 20 * bar), std::vector<int>{pitch("d6")})
        << "the third voice's C# rises to D";
}

// A restart begins with 160 ms of silence: a song must not end on a pickup or a fill that
// the gap would cut off. The tune's last note is held to the end, and nothing starts after
// it but notes held to the end as well.
TEST(SongNotes, EverySongEndsHeld) {
    for (const Song& s : datagen::all_songs()) {
        SCOPED_TRACE(s.file);
        const int end = song_steps(s);
        const double step_s = double(datagen::step_time(s, end) - datagen::step_time(s, end - 1)) /
                              datagen::player_rate_hz(s.ticks_per_second);
        const std::vector<NoteEvent> tune = notes(s, size_t(s.lead_parts.front()));
        const NoteEvent last = tune.back();
        EXPECT_EQ(last.start + last.length, end);
        EXPECT_GE(last.length * step_s, 0.6);
        for (size_t p = 0; p < s.parts.size(); ++p) {
            for (const NoteEvent& n : notes(s, p)) {
                if (n.start <= last.start) continue;
                EXPECT_EQ(n.start + n.length, end)
                    << "part " << p << " starts a note at step " << n.start;
                EXPECT_GE(n.length * step_s, 0.4) << "part " << p << " at step " << n.start;
            }
        }
    }
}

// A restart cuts whatever still sounds: every song's last notes have rung out before its
// end-of-song event, so the last 100 ms before it are silent, played through the game's player.
TEST(SongLevels, EveryEndingHasRungOutBeforeTheEndEvent) {
    const std::string wav = (std::filesystem::temp_directory_path() /
                             ("quadrello_song_end_" + std::to_string(getpid()) + ".wav"))
                                .string();
    for (const Song& s : datagen::all_songs()) {
        const datagen::CmfInfo info = datagen::build_cmf(s);
        datagen::SongRendering r;
        ASSERT_TRUE(datagen::render_with_player(info.bytes, wav, &r)) << s.file;
        const auto end = size_t((r.first_tick_s + info.seconds) * 49716.0);
        ASSERT_LT(end, r.left.size()) << s.file;
        double sum = 0, loudest = 0;
        for (size_t i = end - 4972; i < end; ++i) sum += double(r.left[i]) * r.left[i];
        for (size_t i = 0; i < end; ++i) loudest = std::max(loudest, std::fabs(double(r.left[i])));
        const double db = 10 * std::log10(sum / 4972 / (32768.0 * 32768.0) + 1e-12);
        EXPECT_LT(db, -60.0) << s.file << ": the last 100 ms before the end at " << db << " dBFS";
        EXPECT_GT(loudest, 3000.0) << s.file; // the song itself is not silent
    }
    std::filesystem::remove(wav);
}

// Played through the game's player: in a passage of each song, the tune alone against the
// rest alone, over the time the tune sounds.
TEST(SongLevels, TheTuneStandsAboveItsAccompaniment) {
    const struct {
        const char* title;
        int from, to;
    } passages[] = {
        {"Quadrello", 0, 32},
        {"Gymnopedie No. 1", 132, 156},
        {"Menuett G-Dur", 0, 24},
        {"The Entertainer", 128, 160},
        {"In der Halle des Bergkoenigs", 256, 288},
        {"Rondo alla Turca", 0, 36},
        {"Kanon in D", 64, 128},
        {"Kanon in D", 128, 192},
        {"Kanon in D", 576, 640},
    };
    // One file per process: other test runs may play at the same time.
    const std::string wav = (std::filesystem::temp_directory_path() /
                             ("quadrello_song_levels_" + std::to_string(getpid()) + ".wav"))
                                .string();
    for (const auto& p : passages) {
        const datagen::SongLevels l =
            datagen::analyse_song(datagen::slice(song(p.title), p.from, p.to), wav, false);
        EXPECT_GE(l.lead_db - l.accompaniment_db, 3.0)
            << p.title << " tune " << l.lead_db << " dB, the rest " << l.accompaniment_db << " dB";
        EXPECT_LT(l.lead_above_12k, 0.05) << p.title;
    }
    std::filesystem::remove(wav);
}

} // namespace
} // namespace datatest
