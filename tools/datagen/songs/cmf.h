// Songs: named FM patches, a small text notation for the note data, and the writer of the
// CMF files that the game's player reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// The 11 register bytes of an instrument record, in file order.
struct FmPatch {
    const char* name = "";
    uint8_t reg[11] = {};
};

// One part of a song on one MIDI channel. Notes are written as text, one token per note:
//   c4 d#4 bb3    pitch (note name, optional # or b, octave; c4 is MIDI 60)
//   c4:4          with a duration in the song's step (sticky: later notes keep it)
//   c4+e4+g4:8    a chord
//   r:2           a rest
//   c6:1~ c6:5    a tie: the note sounds on through the next token's note of the same pitch
//   |             a bar line, for reading only
struct Part {
    int channel = 0;
    int patch = 0; // index into the song's patches
    int velocity = 100;
    int gate_percent = 95; // how much of its length a note sounds
    std::string notes;
};

struct Song {
    std::string file;
    std::string title;
    bool rhythm = false;       // rhythm mode: six melodic voices and five drums on 11-15
    int ticks_per_second = 96; // the header's rate; the player really runs about 1.09 x faster
    int step_interrupts = 12;  // length of one notation step in player interrupts
    // Later tempo changes: from step first_step on, a step lasts interrupts.
    struct TempoChange {
        int first_step = 0, interrupts = 0;
    };
    std::vector<TempoChange> tempo;
    std::vector<FmPatch> patches;
    std::vector<Part> parts;
    // Silent steps after the last note, in which its release rings out before the end-of-song
    // event: the restart that follows cuts whatever still sounds.
    int release_steps = 0;
    // For the level analysis only (nothing of it goes into the file): which parts carry the
    // tune, and the first step of each pass through the form.
    std::vector<int> lead_parts = {0};
    std::vector<int> passes;
};

// Player interrupts from the song's start to a step, through the tempo changes.
long step_time(const Song& song, int step);

// How many timer interrupts per second the player makes of a header rate.
double player_rate_hz(int ticks_per_second);

struct CmfInfo {
    std::vector<uint8_t> bytes;
    double seconds = 0; // length at the player's real rate
    int max_note = 0;
    int max_velocity = 0;
};

// Builds the file. Times are kept in player interrupts: a delta of N > 0 lasts N + 1 of them,
// so every gap g is written as g - 1.
CmfInfo build_cmf(const Song& song);

std::vector<Song> all_songs();

// Parses one part's notation into (start step, length steps, note) triples; note -1 is a rest.
struct NoteEvent {
    int start = 0, length = 0, note = 0;
};
std::vector<NoteEvent> parse_notes(const std::string& text);

} // namespace datagen
