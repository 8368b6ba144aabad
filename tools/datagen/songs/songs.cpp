// The seven songs. Melodies are written one bar a line in the notation of cmf.h; the
// accompaniment is built from chord names by the little helpers below, so a song reads as
// its tune and its harmony.
#include "tools/datagen/songs/cmf.h"

#include <map>
#include <string>
#include <vector>

namespace datagen {

namespace {

// ---- Patches (register bytes 20h m/c, 40h m/c, 60h m/c, 80h m/c, E0h m/c, C0h) ----------
// Every carrier level is 0: the player takes the row of its velocity table from it, and the
// lower rows are 20 dB and more quieter. Loudness is set by the parts' velocities instead.
constexpr FmPatch PIANO = {"piano",
                           {0x01, 0x01, 0x1A, 0x00, 0xF3, 0xF2, 0x55, 0x55, 0x00, 0x00, 0x0C}};
constexpr FmPatch SOFT_PIANO = {"soft piano",
                                {0x01, 0x01, 0x26, 0x00, 0xF2, 0xF2, 0x54, 0x54, 0x00, 0x00, 0x08}};
constexpr FmPatch HARPSICHORD = {
    "harpsichord", {0x03, 0x01, 0x17, 0x00, 0xF5, 0xF3, 0x36, 0x35, 0x01, 0x00, 0x0A}};
constexpr FmPatch HARP = {"harp",
                          {0x01, 0x01, 0x22, 0x00, 0xF5, 0xF4, 0x76, 0x56, 0x00, 0x00, 0x06}};
constexpr FmPatch FLUTE = {"flute",
                           {0x61, 0x61, 0x2A, 0x00, 0x75, 0x73, 0x18, 0x17, 0x00, 0x00, 0x08}};
constexpr FmPatch STRINGS = {"strings",
                             {0x61, 0x61, 0x1C, 0x00, 0x52, 0x53, 0x13, 0x14, 0x00, 0x00, 0x0C}};
constexpr FmPatch CLARINET = {"clarinet",
                              {0x22, 0x21, 0x1E, 0x00, 0x72, 0x72, 0x14, 0x15, 0x00, 0x00, 0x0A}};
constexpr FmPatch MARIMBA = {"marimba",
                             {0x04, 0x01, 0x1F, 0x00, 0xF8, 0xF4, 0xF7, 0x46, 0x00, 0x00, 0x00}};
// A round lead: little modulation and feedback 2, so the tone stays below the fizz of brass.
constexpr FmPatch SOFT_LEAD = {"soft lead",
                               {0x21, 0x21, 0x22, 0x00, 0x81, 0x72, 0x13, 0x15, 0x00, 0x00, 0x04}};
constexpr FmPatch PICK_BASS = {"picked bass",
                               {0x01, 0x01, 0x15, 0x00, 0xF4, 0xF3, 0x57, 0x48, 0x00, 0x00, 0x0A}};
constexpr FmPatch PIZZ_BASS = {"pizzicato bass",
                               {0x02, 0x01, 0x1D, 0x00, 0xF6, 0xF5, 0x88, 0x87, 0x00, 0x00, 0x0A}};
// Drums of rhythm mode; the one-operator drums use only the modulator bytes.
constexpr FmPatch BASS_DRUM = {"bass drum",
                               {0x00, 0x00, 0x0D, 0x00, 0xE8, 0xF6, 0x66, 0x57, 0x00, 0x00, 0x08}};
constexpr FmPatch SNARE = {"snare",
                           {0x0C, 0x00, 0x00, 0x00, 0xF8, 0x00, 0xB5, 0x00, 0x00, 0x00, 0x00}};
constexpr FmPatch HIHAT = {"hi-hat",
                           {0x01, 0x00, 0x00, 0x00, 0xF9, 0x00, 0xC7, 0x00, 0x00, 0x00, 0x00}};
constexpr FmPatch CYMBAL = {"cymbal",
                            {0x01, 0x00, 0x00, 0x00, 0xF5, 0x00, 0x75, 0x00, 0x00, 0x00, 0x00}};

constexpr int BASS_DRUM_CH = 11, SNARE_CH = 12, CYMBAL_CH = 14, HIHAT_CH = 15;

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s + " ";
    return out;
}

// Chord tones by name, close position around octave 4 ("Am" = a3 c4 e4).
const std::map<std::string, std::vector<std::string>>& chord_table() {
    static const std::map<std::string, std::vector<std::string>> t = {
        {"C", {"g3", "c4", "e4"}},      {"Dm", {"a3", "d4", "f4"}},
        {"Em", {"g3", "b3", "e4"}},     {"F", {"a3", "c4", "f4"}},
        {"G", {"g3", "b3", "d4"}},      {"G7", {"f3", "b3", "d4"}},
        {"Am", {"a3", "c4", "e4"}},     {"E", {"g#3", "b3", "e4"}},
        {"D", {"f#3", "a3", "d4"}},     {"D7", {"f#3", "c4", "d4"}},
        {"A", {"a3", "c#4", "e4"}},     {"Bm", {"f#3", "b3", "d4"}},
        {"F#m", {"f#3", "a3", "c#4"}},  {"C7", {"g3", "bb3", "e4"}},
        {"Gmaj7", {"b3", "d4", "f#4"}}, {"Dmaj7", {"a3", "c#4", "f#4"}},
        {"F#", {"f#3", "a#3", "c#4"}},  {"Em7", {"g3", "b3", "d4"}},
    };
    return t;
}

std::string chord(const std::string& name, int steps) {
    std::string out;
    for (const std::string& n : chord_table().at(name)) out += (out.empty() ? "" : "+") + n;
    return out + ":" + std::to_string(steps) + " ";
}

// Sustained chords, one per entry, each lasting steps; "-" is a bar without one.
std::string pads(const std::vector<std::string>& chords, int steps) {
    std::string out;
    for (const std::string& c : chords)
        out += c == "-" ? "r:" + std::to_string(steps) + " " : chord(c, steps);
    return out;
}

// Root of a chord name two octaves down ("Am" -> a2).
std::string root(const std::string& name, int octave) {
    std::string r(1, char(name[0] + ('a' - 'A')));
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) r += name[1];
    return r + std::to_string(octave);
}

// The fifth above a chord's root; from f upward it lies in the next octave.
std::string fifth(const std::string& name, int octave) {
    static const std::map<std::string, std::string> f = {
        {"c", "g"}, {"d", "a"},  {"e", "b"},   {"f", "c"},  {"g", "d"},
        {"a", "e"}, {"b", "f#"}, {"f#", "c#"}, {"bb", "f"}, {"c#", "g#"},
    };
    std::string r = root(name, 0);
    r.pop_back();
    const bool next_octave = r[0] >= 'f' || r[0] <= 'b';
    return f.at(r) + std::to_string(octave + (next_octave ? 1 : 0));
}

// A walking root-fifth bass, one note each half bar.
std::string root_fifth(const std::vector<std::string>& chords, int bar_steps, int octave) {
    std::string out;
    const int h = bar_steps / 2;
    for (const std::string& c : chords) {
        out += root(c, octave) + ":" + std::to_string(h) + " " + fifth(c, octave - 1) + ":" +
               std::to_string(h) + " ";
    }
    return out;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- 0: QUADRELLO, our title theme -------------------------------------------------------
// A A' B A'': the A phrase comes back with a new second half each time, the last one climbing
// to the held tonic that ends the song.
Song title_theme() {
    Song s;
    s.file = "PUZ000.CMF";
    s.title = "Quadrello";
    s.release_steps = 8; // the close rings out before the restart
    s.rhythm = true;
    s.step_interrupts = 14; // a sixteenth: 112 beats a minute at the player's rate
    s.patches = {SOFT_LEAD, STRINGS, PICK_BASS, BASS_DRUM, SNARE, HIHAT, CYMBAL};
    const std::string a_head =
        "e5:4 g5:2 e5:2 c5:4 d5:2 e5:2 | a4:4 c5:2 e5:2 a5:6 g5:2 | f5:4 e5:2 d5:2 c5:4 a4:4 | "
        "g4:2 a4:2 b4:2 c5:2 d5:6 r:2 | ";
    const std::string a1 = a_head + "e5:4 g5:2 e5:2 c6:4 b5:2 a5:2 | a5:4 g5:2 e5:2 c5:4 e5:4 | "
                                    "f5:2 e5:2 d5:2 f5:2 b4:2 d5:2 g5:4 | c5:12 r:4 ";
    const std::string a2 = a_head +
                           "e5:2 f5:2 g5:2 e5:2 c6:4 d6:2 e6:2 | e6:4 c6:2 a5:2 e5:4 c6:4 | "
                           "b5:2 a5:2 g5:2 f5:2 d5:2 f5:2 b5:4 | c6:8 g5:4 r:4 ";
    const std::string a3 = a_head + "e5:4 g5:2 c6:2 e6:4 d6:2 c6:2 | c6:4 a5:2 c6:2 e6:6 c6:2 | "
                                    "d6:2 c6:2 b5:2 a5:2 g5:2 b5:2 d6:4 | c6:16 ";
    const std::string b1 =
        "a5:2 g5:2 f5:2 a5:2 c6:6 a5:2 | b5:2 a5:2 g5:2 b5:2 d6:6 b5:2 | g5:4 e5:2 g5:2 b5:4 g5:4 "
        "| "
        "a5:4 e5:2 c5:2 a4:8 | d5:2 e5:2 f5:2 a5:2 d6:4 c6:2 a5:2 | b5:2 c6:2 d6:2 b5:2 g5:8 | "
        "e5:2 g5:2 c6:4 f5:2 a5:2 c6:4 | d6:4 c6:2 b5:2 g5:4 d5:2 r:2 ";
    const std::vector<std::string> ha = {"C", "Am", "F", "G", "C", "Am", "G7", "C"};
    const std::vector<std::string> hb = {"F", "G", "Em", "Am", "Dm", "G", "F", "G"};
    const auto form = concat({ha, ha, hb, ha});
    s.parts.push_back({0, 0, 124, 90, a1 + a2 + b1 + a3});
    s.parts.push_back({1, 1, 40, 98, pads(form, 16)});
    s.parts.push_back(
        {2, 2, 76, 80,
         root_fifth(std::vector<std::string>(form.begin(), form.end() - 1), 16, 2) + "c2:16 "});
    const std::string kick = "c2:4 r:4 c2:4 r:2 c2:2 ";
    const std::string snare = "r:4 g4:4 r:4 g4:4 ";
    const std::string hat = rep("g4:2", 8);
    // The last bar holds: one stroke each on its downbeat, nothing for the restart to cut.
    s.parts.push_back({BASS_DRUM_CH, 3, 72, 50, rep(kick, 31) + "c2:4 r:12 "});
    s.parts.push_back({SNARE_CH, 4, 64, 50, rep(snare, 31) + "r:16 "});
    s.parts.push_back({HIHAT_CH, 5, 52, 50, rep(hat, 31) + "g4:2 r:14 "});
    s.parts.push_back(
        {CYMBAL_CH, 6, 56, 50, "c5:16 r:112 c5:16 r:112 c5:16 r:112 c5:16 r:96 c5:16 "});
    s.passes = {0, 128, 256, 384};
    return s;
}

// ---- 1: Gymnopedie No. 1 (Satie, 1888) ---------------------------------------------------
// Once through with the first ending, bars 1 to 39; the close on D major leads back to the
// opening sway.
Song gymnopedie() {
    Song s;
    s.file = "PUZ001.CMF";
    s.title = "Gymnopedie No. 1";
    s.release_steps = 3;    // the close rings out before the restart
    s.step_interrupts = 44; // an eighth, slow and grave
    s.patches = {FLUTE, SOFT_PIANO, HARP};
    const std::string phrase = "r:2 f#5:2 a5:2 | g5:2 f#5:2 c#5:2 | b4:2 c#5:2 d5:2 | a4:6 | ";
    const std::string melody =
        "r:24 | " + phrase + "f#4:24 | " + phrase +
        "c#5:6 | f#5:6 | e4:18 | "                                             // 17-21
        "a4:2 b4:2 c5:2 | e5:2 d5:2 b4:2 | d5:2 c5:2 b4:2 | d5:10 d5:2 | "     // 22-26
        "e5:2 f5:2 g5:2 | a5:2 c5:2 d5:2 | e5:2 d5:2 b4:2 | d5:10 d5:2 | "     // 27-31
        "g5:6 | f#5:6 | b4:2 a4:2 b4:2 | c#5:2 d5:2 e5:2 | c#5:2 d5:2 e5:2 | " // 32-36
        "f#4:6 | c5:6 | d5:6 | ";                                              // 37-39
    // The left hand: a low note on the beat, the chord on beats two and three.
    std::string bass, chords;
    for (int bar = 0; bar < 16; ++bar) {
        bass += bar % 2 == 0 ? "g2:6 " : "d2:6 ";
        chords += bar % 2 == 0 ? "r:2 b3+d4+f#4:4 " : "r:2 a3+c#4+f#4:4 ";
    }
    // From bar 17 the bass stays down where the first sixteen bars' G and D lie, well below
    // the tune; the B and A reach into the octave under them.
    bass += "f#2:6 | b1:6 | e2:6 | e2:6 | d2:6 | a1:6 | " + rep("d2:6", 9) +
            "| e2:6 | f#2:6 | b1:6 | "
            "e2:6 | e2:6 | e2:6 | a2+g3:6 | d2+a2+d3:6 | ";
    chords += "r:2 a3+c#4+f#4:4 | r:2 b3+d4+f#4:4 | r:2 g3+b3:4 | r:2 b3+d4+g4:4 | r:2 f3+a3+d4:4 "
              "| " // 17-21
              "r:2 a3+c4+e4:4 | r:2 g3+b3+e4:4 | r:2 d3+g3+b3+e4:4 | r:2 c3+e3+a3+d4:4 | r:2 "
              "c3+f#3+a3+d4:4 | " // 22-26
              "r:2 a3+c4+f4:4 | r:2 a3+c4+e4:4 | r:2 d3+g3+b3+e4:4 | r:2 c3+e3+a3+d4:4 | r:2 "
              "c3+f#3+a3+d4:4 | " // 27-31
              "r:2 b3+e4+g4:4 | r:2 a3+c#4+f#4:4 | r:2 b3+d4+f#4:4 | r:2 c#4+e4+a4:4 | r:2 "
              "a3+c#4+f#4+a4:4 | " // 32-36
              // Over bar 37's held E the left hand's second voice climbs B, E with the chords.
              "r:2 b2+a3+d4:2 e3+b3+d4+g4:2 | c4+e4+a4:6 | d4+f#4+a4:6 | "; // 37-39
    s.parts.push_back({0, 0, 104, 96, melody});
    s.parts.push_back({1, 1, 64, 98, bass});
    s.parts.push_back({2, 2, 52, 96, chords});
    return s;
}

// ---- 2: Minuet in G (Petzold, from the Notebook for Anna Magdalena Bach) ------------------
Song minuet() {
    Song s;
    s.file = "PUZ002.CMF";
    s.title = "Menuett G-Dur";
    s.release_steps = 3;    // the close rings out before the restart
    s.step_interrupts = 28; // an eighth: 112 quarters a minute
    s.patches = {HARPSICHORD, PIZZ_BASS};
    const std::string a_common =
        "d5:2 g4:1 a4:1 b4:1 c5:1 | d5:2 g4:2 g4:2 | e5:2 c5:1 d5:1 e5:1 f#5:1 | g5:2 g4:2 g4:2 | "
        "c5:2 d5:1 c5:1 b4:1 a4:1 | b4:2 c5:1 b4:1 a4:1 g4:1 | ";
    const std::string a = a_common + "f#4:2 g4:1 a4:1 b4:1 g4:1 | a4:6 | " + a_common +
                          "a4:2 b4:1 a4:1 g4:1 f#4:1 | g4:6 | ";
    const std::string b =
        "b5:2 g5:1 a5:1 b5:1 g5:1 | a5:2 d5:1 e5:1 f#5:1 d5:1 | g5:2 e5:1 f#5:1 g5:1 d5:1 | "
        "c#5:2 b4:1 c#5:1 a4:2 | a4:1 b4:1 c#5:1 d5:1 e5:1 f#5:1 | g5:2 f#5:2 e5:2 | "
        "f#5:2 a4:2 c#5:2 | d5:6 | d5:2 g4:1 f#4:1 g4:2 | e5:2 g4:1 f#4:1 g4:2 | d5:2 c5:2 b4:2 | "
        "a4:1 g4:1 f#4:1 g4:1 a4:2 | d4:1 e4:1 f#4:1 g4:1 a4:1 b4:1 | c5:2 b4:2 a4:2 | "
        "b4:1 d5:1 g4:2 f#4:2 | b3+d4+g4:6 | "; // the second half closes on the full chord
    // The second half of each section has a bass of its own.
    const std::string la =
        "g3+b3+d4:4 a3:2 | b3:6 | c4:6 | b3:6 | a3:6 | g3:6 | d4:2 b3:2 g3:2 | "
        "d4:2 d3:1 c4:1 b3:1 a3:1 | "
        "b3:4 a3:2 | g3:2 b3:2 g3:2 | c4:6 | b3:2 c4:1 b3:1 a3:1 g3:1 | a3:4 f#3:2 | "
        "g3:4 b3:2 | c4:2 d4:2 d3:2 | g3:4 g2:2 | ";
    const std::string lb =
        "g3:6 | f#3:6 | e3:2 g3:2 e3:2 | a3:4 a2:2 | a3:6 | b3:2 d4:2 c#4:2 | d4:2 f#3:2 a3:2 | "
        "d4:2 d3:2 c4:2 | b3:4 b3:2 | c4:4 c4:2 | b3:2 a3:2 g3:2 | d4:4 r:2 | d3:6 "
        "| "
        "e3:2 g3:2 f#3:2 | g3:2 b2:2 d3:2 | g3:2 d3:2 g2:2 | ";
    // In bars 25, 26 and 29 the left hand has a second voice over its held note.
    const std::string lb_upper = "r:48 | r:2 d4:4 | r:2 e4:4 | r:12 | r:4 f#3:2 | ";
    s.parts.push_back({0, 0, 116, 90, a + b + a});
    s.parts.push_back({1, 1, 120, 85, la + lb + la});
    s.parts.push_back({2, 1, 120, 85, "r:96 " + lb_upper});
    s.passes = {0, 96, 192};
    return s;
}

// ---- 3: The Entertainer (Joplin, 1902) ---------------------------------------------------
// The first strain, three times: the piano alone, then the marimba with a light kit, then both.
// As in the score, the held C of the opening leaps an octave up into the run.
Song entertainer() {
    Song s;
    s.file = "PUZ007.CMF"; // the game's third song lives in this file
    s.title = "The Entertainer";
    s.release_steps = 8; // the close rings out before the restart
    s.rhythm = true;
    s.step_interrupts = 17; // a sixteenth, "not fast"
    s.patches = {PIANO, SOFT_PIANO, PICK_BASS, BASS_DRUM, SNARE, HIHAT, MARIMBA};
    // The held C is tied over the bar line; the run starts on its last three sixteenths so
    // that the accented E falls on the next downbeat.
    const std::string head = "e4:1 c5:2 e4:1 c5:2 e4:1 c5:1~ | c5:5 c6:1 d6:1 d#6:1 | "
                             "e6:1 c6:1 d6:1 e6:2 b5:1 d6:2 | ";
    const std::string strain =
        head +
        "c6:6 d4:1 d#4:1 | "
        "e4:1 c5:2 e4:1 c5:2 e4:1 c5:1~ | c5:6 a5:1 g5:1 | f#5:1 a5:1 c6:1 e6:2 d6:1 c6:1 a5:1 | "
        "d6:6 d4:1 d#4:1 | " +
        head +
        "c6:6 c6:1 d6:1 | "
        "e6:1 c6:1 d6:1 e6:2 c6:1 d6:1 c6:1 | e6:1 c6:1 d6:1 e6:2 c6:1 d6:1 c6:1 | "
        "e6:1 c6:1 d6:1 e6:2 b5:1 d6:2 | ";
    // The strain's last bar: a pickup into the next pass, or the held close of the song.
    const std::string again = "c6:6 d4:1 d#4:1 | ", close = "c6:8 | ";
    const std::string rest = "r:128 ";
    s.parts.push_back({0, 0, 120, 85, strain + again + rest + strain + close});
    s.parts.push_back({3, 6, 124, 80, rest + strain + again + strain + close});
    // The left hand, eighths: a bass note on the beat, a chord after it, as written; of the
    // left hand's octaves the bass plays the lower note.
    const std::string bass_half =
        "c3:2 r:2 g2:2 r:2 | f2:2 r:2 e2:2 r:2 | g2:2 r:2 g2:2 r:2 | c3:2 r:6 | "
        "c3:2 r:2 g2:2 r:2 | f2:2 r:2 e2:2 eb2:2 | d2:2 r:2 d3:2 r:2 | r:2 g2:2 a2:2 b2:2 | "
        "c3:2 r:2 g2:2 r:2 | f2:2 r:2 e2:2 r:2 | g2:2 r:2 g2:2 r:2 | c3:2 r:6 | "
        "c3:2 r:2 bb2:2 r:2 | a2:2 r:2 ab2:2 r:2 | g2:2 r:2 g2:2 r:2 | ";
    const std::string bass = bass_half + "c3:2 g2:2 a2:2 b2:2 | ";
    const std::string bass_end = bass_half + "c3:2 r:2 c2:4 | ";
    const std::string c7 = "r:2 e3+g3+c4:2 r:2 g3+bb3+c4:2 | ";
    const std::string chords_half =
        c7 + "r:2 a3+c4:2 r:2 g3+c4:2 | r:2 e3+g3+c4:2 r:2 f3+g3+b3:2 | " +
        "r:2 e3+g3+c4:2 e3+g3+c4:2 g3+b3:2 | " + c7 +
        "r:2 a3+c4:2 r:4 | r:2 d3+f#3+a3+c4:2 r:2 f#3+a3+c4:2 | g3+b3:2 r:6 | " + c7 +
        "r:2 a3+c4:2 r:2 g3+c4:2 | r:2 e3+g3+c4:2 r:2 f3+g3+b3:2 | "
        "r:2 e3+g3+c4:2 g3+c4+e4:2 r:2 | "
        "r:2 g3+c4+e4:2 r:2 g3+c4+e4:2 | r:2 a3+c4+f4:2 r:2 ab3+c4+f4:2 | "
        "r:2 g3+c4+e4:2 r:2 g3+b3:2 | ";
    const std::string chords = chords_half + "g3+c4:2 r:6 | ";
    const std::string chords_end = chords_half + "g3+c4:8 | ";
    s.parts.push_back({1, 1, 48, 80, chords + chords + chords_end});
    s.parts.push_back({2, 2, 80, 85, bass + bass + bass_end});
    // A light kit for the second and third passes, no march: the bass drum on the downbeat,
    // the hi-hat on the 3 + 3 + 2 of the tune's syncopation, a brushed snare on the last of them.
    const std::string kick = "c2:2 r:6 ", snare = "r:6 g4:2 ", hat = "g4:3 g4:3 g4:2 ";
    s.parts.push_back({BASS_DRUM_CH, 3, 64, 50, rest + rep(kick, 31) + "c2:8 "});
    s.parts.push_back({SNARE_CH, 4, 48, 50, rest + rep(snare, 31) + "r:8 "});
    s.parts.push_back({HIHAT_CH, 5, 52, 50, rest + rep(hat, 31) + "r:8 "});
    s.lead_parts = {0, 1};
    s.passes = {0, 128, 256};
    return s;
}

// ---- 4: In the Hall of the Mountain King (Grieg, 1875) -----------------------------------
Song mountain_king() {
    Song s;
    s.file = "PUZ004.CMF";
    s.title = "In der Halle des Bergkoenigs";
    s.release_steps = 4;    // the close rings out before the restart
    s.step_interrupts = 30; // an eighth; every pass runs faster, as the trolls close in
    s.tempo = {{192, 24}, {384, 19}};
    s.patches = {CLARINET, PIZZ_BASS, STRINGS, MARIMBA};
    const std::string p =
        "b3:1 c#4:1 d4:1 e4:1 f#4:1 d4:1 f#4:2 | f4:1 c#4:1 f4:2 e4:1 c4:1 e4:2 | "
        "b3:1 c#4:1 d4:1 e4:1 f#4:1 d4:1 f#4:1 b4:1 | a4:1 f#4:1 d4:1 f#4:1 a4:4 | ";
    const std::string q =
        "f#4:1 g#4:1 a#4:1 b4:1 c#5:1 a#4:1 c#5:2 | d5:1 a#4:1 d5:2 c#5:1 a#4:1 c#5:2 | "
        "f#4:1 g#4:1 a#4:1 b4:1 c#5:1 a#4:1 c#5:2 | d5:1 a#4:1 d5:2 c#5:4 | ";
    // The form of the score, p p q q p p (24 bars), three times, faster each time; then a
    // cadence that closes on B minor.
    const std::string pass = p + p + q + q + p + p;
    const std::string cadence = "c#5:4 a#4:4 | b4:8 ";
    // Under the tune the pedal, the root below its fifth: B and F# through p, D and A under
    // p's closing D major arpeggio; through q F# and C#, with D and A# in its second and
    // fourth bars. The last phrase walks down from B to B into the next pass.
    const std::string bp = rep("b1:2 f#2:2 b1:2 f#2:2 |", 3) + "d2:2 a2:2 d2:2 a2:2 | ";
    const std::string bq_half = "f#2:2 c#3:2 f#2:2 c#3:2 | d2:2 a#2:2 f#2:2 c#3:2 | ";
    const std::string bq = bq_half + bq_half;
    const std::string bp_last =
        rep("b1:2 f#2:2 b1:2 f#2:2 |", 2) + "b1:2 b2:2 a2:2 g2:2 | f#2:2 e2:2 c#2:2 b1:2 | ";
    const std::string bass = bp + bp + bq + bq + bp + bp_last;
    // Up an octave for the second and third passes, on another voice.
    auto octave_up = [](const std::string& notes) {
        std::string out, tok;
        for (size_t i = 0; i <= notes.size(); ++i) {
            const char ch = i < notes.size() ? notes[i] : ' ';
            if (ch != ' ') {
                tok += ch;
                continue;
            }
            if (!tok.empty() && tok != "|") {
                const size_t colon = tok.find(':');
                const size_t digit = tok.find_first_of("0123456789");
                if (digit != std::string::npos && digit < colon) tok[digit] = char(tok[digit] + 1);
            }
            out += tok + " ";
            tok.clear();
        }
        return out;
    };
    const std::string rest_pass = "r:192 ";
    s.parts.push_back({0, 0, 92, 75, pass + pass + pass + cadence});
    s.parts.push_back({1, 1, 88, 70, bass + bass + bass + "f#2:8 | b1+b2:8 "});
    s.parts.push_back({2, 3, 84, 60, rest_pass + octave_up(pass + pass + cadence)});
    // In the last pass short chords mark the phrases; the tune's chromatic steps would rub
    // against anything held longer.
    const std::vector<std::string> hp = {"Bm", "-", "Bm", "D"}, hq = {"F#", "-", "F#", "-"};
    s.parts.push_back({3, 2, 48, 40,
                       rest_pass + rest_pass + pads(concat({hp, hp, hq, hq, hp, hp}), 8) +
                           chord("F#", 8) + chord("Bm", 8)});
    s.lead_parts = {0, 2};
    s.passes = {0, 192, 384};
    return s;
}

// ---- 5: Rondo alla Turca (Mozart, K. 331) ------------------------------------------------
// The A minor section with its repeats: A A B A' B A'. Each section is written from its
// pickup to the first beat of its last bar, so the tune's pickup sounds over the left hand's
// rest and its first downbeat meets the left hand's first note.
Song rondo() {
    Song s;
    s.file = "PUZ005.CMF";
    s.title = "Rondo alla Turca";
    s.release_steps = 8;    // the close rings out before the restart
    s.step_interrupts = 13; // a sixteenth: lively
    s.patches = {PIANO, SOFT_PIANO, PICK_BASS};
    const std::string pickup = "b4:1 a4:1 g#4:1 a4:1 | ";
    const std::string opening = "c5:2 r:2 d5:1 c5:1 b4:1 c5:1 | e5:2 r:2 f5:1 e5:1 d#5:1 e5:1 | "
                                "b5:1 a5:1 g#5:1 a5:1 b5:1 a5:1 g#5:1 a5:1 | ";
    // Bars 5 to 8 turn to E minor: G natural, then F sharp and D sharp to the cadence on E.
    const std::string a =
        pickup + opening +
        "c6:4 a5:2 c6:2 | b5:2 f#5+a5:2 e5+g5:2 f#5+a5:2 | "
        "b5:2 f#5+a5:2 e5+g5:2 f#5+a5:2 | b5:2 f#5+a5:2 e5+g5:2 d#5+f#5:2 | e5:4 ";
    const std::string a_close = pickup + opening +
                                "c6:4 a5:2 b5:2 | c6:2 b5:2 a5:2 g#5:2 | "
                                "a5:2 e5:2 f5:2 d5:2 | c5:4 b4:2 a4:1 b4:1 | ";
    const std::string b =
        "c5+e5:2 d5+f5:2 | e5+g5:2 e5+g5:2 a5:1 g5:1 f5:1 e5:1 | b4+d5:2~ g4+d5:2 c5+e5:2 d5+f5:2 "
        "| "
        "e5+g5:2 e5+g5:2 a5:1 g5:1 f5:1 e5:1 | b4+d5:4 a4+c5:2 b4+d5:2 | "
        "c5+e5:2 c5+e5:2 f5:1 e5:1 d5:1 c5:1 | g#4+b4:2~ e4+b4:2 a4+c5:2 b4+d5:2 | "
        "c5+e5:2 c5+e5:2 f5:1 e5:1 d5:1 c5:1 | g#4+b4:4 ";
    // The left hand: a bass note on the beat, the chord on the eighths between, where the
    // score has them: A and E just below middle C, close under the chords.
    const std::string la_bass =
        "r:4 | a3:2 r:6 | a3:2 r:6 | a3:2 r:2 a3:2 r:2 | a3:2 r:6 | e3:2 r:6 | e3:2 r:6 | "
        "e3:2 r:2 b2:2 b3:2 | e3:4 ";
    const std::string la_chords =
        "r:4 | r:2 c4+e4:2 c4+e4:2 c4+e4:2 | r:2 c4+e4:2 c4+e4:2 c4+e4:2 | "
        "r:2 c4+e4:2 r:2 c4+e4:2 | r:2 c4+e4:2 c4+e4:2 c4+e4:2 | r:2 b3+e4:2 b3+e4:2 b3+e4:2 | "
        "r:2 b3+e4:2 b3+e4:2 b3+e4:2 | r:2 b3+e4:2 r:4 | r:4 ";
    const std::string lc_bass =
        "r:4 | a3:2 r:6 | a3:2 r:6 | a3:2 r:2 a3:2 r:2 | f3:2 r:6 | e3:2 r:2 d3:2 r:2 | "
        "c3:2 r:2 d3:2 r:2 | e3:2 e3:2 e3:2 e3:2 | ";
    const std::string lc_chords =
        "r:4 | r:2 c4+e4:2 c4+e4:2 c4+e4:2 | r:2 c4+e4:2 c4+e4:2 c4+e4:2 | "
        "r:2 c4+e4:2 r:2 c4+e4:2 | r:2 a3+d#4:2 a3+d#4:2 a3+d#4:2 | r:2 a3+e4:2 r:2 f3+b3:2 | "
        "r:2 e3+a3:2 r:2 f3+b3:2 | a3:2 a3:2 g#3:2 g#3:2 | ";
    // B: broken octaves in the left hand and a single note after them, as written; no chords.
    const std::string lb_bass =
        "r:4 | c3:2 c4:2 e3:2 e4:2 | g3:4 r:4 | c3:2 c4:2 e3:2 e4:2 | g3:4 r:4 | "
        "a2:2 a3:2 c3:2 c4:2 | e3:4 r:4 | a2:2 a3:2 c3:2 c4:2 | e3:4 ";
    const std::string lb_chords = "r:64 ";
    const std::string la_end = "a2+a3:8 ", la_end_chord = "a3+c4+e4:8 ";
    s.parts.push_back({0, 0, 124, 80, a + a + b + a_close + "a4:4 " + b + a_close + "a4:8 "});
    s.parts.push_back({1, 1, 56, 70,
                       la_chords + la_chords + lb_chords + lc_chords + "r:4 " + lb_chords +
                           lc_chords + la_end_chord});
    s.parts.push_back(
        {2, 2, 88, 80,
         la_bass + la_bass + lb_bass + lc_bass + "a2+a3:4 " + lb_bass + lc_bass + la_end});
    s.passes = {0, 64, 128, 192, 256, 320};
    return s;
}

// ---- 6: Canon in D (Pachelbel) -----------------------------------------------------------
// Bars 1 to 20 and the downbeat of bar 21 held as the close. The step is a thirty-second:
// bars 19 and 20 run in them.
Song canon() {
    Song s;
    s.file = "PUZ006.CMF";
    s.title = "Kanon in D";
    s.release_steps = 16;   // the close rings out before the restart
    s.step_interrupts = 12; // a thirty-second: 65 quarters a minute
    s.patches = {STRINGS, HARP, FLUTE, PICK_BASS, CLARINET};
    const std::vector<std::string> ground = {"D", "A", "Bm", "F#m", "G", "D", "G", "A"};
    const std::string g_bass = "d3:8 a2:8 | b2:8 f#2:8 | g2:8 d2:8 | g2:8 a2:8 | ";
    // The first violin from bar 3, two entries a bar (one for each half). The second violin
    // plays it two bars later, the third two bars after that, each until the close.
    const std::vector<std::string> violin = {
        "f#5:8 e5:8 ", // 3
        "d5:8 c#5:8 | ",
        "b4:8 a4:8 ", // 4
        "b4:8 c#5:8 | ",
        "d5:8 c#5:8 ", // 5
        "b4:8 a4:8 | ",
        "g4:8 f#4:8 ", // 6
        "g4:8 e4:8 | ",
        "d4:4 f#4:4 a4:4 g4:4 ", // 7
        "f#4:4 d4:4 f#4:4 e4:4 | ",
        "d4:4 b3:4 d4:4 a4:4 ", // 8
        "g4:4 b4:4 a4:4 g4:4 | ",
        "f#4:4 d4:4 e4:4 c#5:4 ", // 9
        "d5:4 f#5:4 a5:4 a4:4 | ",
        "b4:4 g4:4 a4:4 f#4:4 ", // 10
        "d4:4 d5:4 d5:6 c#5:2 | ",
        "d5:2 c#5:2 d5:2 d4:2 c#4:2 a4:2 e4:2 f#4:2 ", // 11
        "d4:2 d5:2 c#5:2 b4:2 c#5:2 f#5:2 a5:2 b5:2 | ",
        "g5:2 f#5:2 e5:2 g5:2 f#5:2 e5:2 d5:2 c#5:2 ", // 12
        "b4:2 a4:2 g4:2 f#4:2 e4:2 g4:2 f#4:2 e4:2 | ",
        "d4:2 e4:2 f#4:2 g4:2 a4:2 e4:2 a4:2 g4:2 ", // 13
        "f#4:2 b4:2 a4:2 g4:2 a4:2 g4:2 f#4:2 e4:2 | ",
        "d4:2 b3:2 b4:2 c#5:2 d5:2 c#5:2 b4:2 a4:2 ", // 14
        "g4:2 f#4:2 e4:2 b4:2 a4:2 b4:2 a4:2 g4:2 | ",
        "f#4:4 f#5:4 e5:8 ", // 15
        "r:4 d5:4 f#5:8 | ",
        "b5:8 a5:8 ", // 16
        "b5:8 c#6:8 | ",
        "d6:4 d5:4 c#5:8 ", // 17
        "r:4 b4:4 d5:8 | ",
        "d5:12 d5:4 ", // 18
        "d5:4 g5:4 e5:4 a5:4 | ",
        "a5:2 f#5:1 g5:1 a5:2 f#5:1 g5:1 a5:1 a4:1 b4:1 c#5:1 d5:1 e5:1 f#5:1 g5:1 ", // 19
        "f#5:2 d5:1 e5:1 f#5:2 f#4:1 g4:1 a4:1 b4:1 a4:1 g4:1 a4:1 f#4:1 g4:1 a4:1 | ",
        "g4:2 b4:1 a4:1 g4:2 f#4:1 e4:1 f#4:1 e4:1 d4:1 e4:1 f#4:1 g4:1 a4:1 b4:1 ", // 20
        "g4:2 b4:1 a4:1 b4:2 c#5:1 d5:1 a4:1 b4:1 c#5:1 d5:1 e5:1 f#5:1 g5:1 a5:1 | ",
    };
    // Voice v (0, 1, 2): 2 + 2 v bars of rest, then the first violin's music up to bar 20.
    auto voice = [&violin](int v) {
        std::string out = "r:" + std::to_string(64 * (v + 1)) + " ";
        for (size_t half = 0; half + 4 * size_t(v) < violin.size(); ++half) out += violin[half];
        return out;
    };
    // Ten rounds of the ground; on bar 21's downbeat every voice holds the note it comes to
    // there, a D major chord.
    s.parts.push_back({0, 3, 72, 96, rep(g_bass, 10) + "d2+d3:32 "});
    s.parts.push_back({1, 0, 40, 99, rep(pads(ground, 8), 10) + chord("D", 32)});
    s.parts.push_back({2, 2, 100, 96, voice(0) + "f#5:32 "});
    s.parts.push_back({3, 1, 127, 92, voice(1) + "a5:32 "});
    s.parts.push_back({4, 4, 96, 92, voice(2) + "d6:32 "});
    s.lead_parts = {2, 3, 4};
    s.passes = {0, 64, 128, 192, 256, 320, 384, 448, 512, 576};
    return s;
}

} // namespace

std::vector<Song> all_songs() {
    return {title_theme(),   gymnopedie(), minuet(), entertainer(),
            mountain_king(), rondo(),      canon()};
}

} // namespace datagen
