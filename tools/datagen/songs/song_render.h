// Songs played by the game's own player on the emulated chip, on the headless machine's
// virtual clock: the preview's WAV files and the level analysis that checks the arrangements.
#pragma once

#include "tools/datagen/songs/cmf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct SongRendering {
    std::vector<int16_t> left; // at the chip's rate, from the player's start
    double first_tick_s = 0;   // when the player's first interrupt came (after the chip test)
    double rate_hz = 0;        // the player's interrupts a second
    bool ended = false;        // the song reached its end-of-song event
};

// Plays the file once from its start to its end (and its last release) and records it to
// wav_path, a 16-bit stereo WAV at the chip's rate; with keep, also returns the left channel.
bool render_with_player(const std::vector<uint8_t>& cmf, const std::string& wav_path,
                        SongRendering* keep);

// Levels of one song: each part alone, and the lead (the song's lead_parts) against the rest.
struct PartLevel {
    int part = 0;
    bool lead = false;
    double db = -120; // RMS where the part sounds, dBFS
};
struct SongLevels {
    std::vector<PartLevel> parts;
    double lead_db = -120;          // the leads together, where they sound
    double accompaniment_db = -120; // everything else together, over the same time
    double lead_above_12k = 0;      // fraction of the lead's energy above 12 kHz
    // Per pass (Song::passes): lead minus accompaniment over that pass, in dB.
    std::vector<double> pass_margin_db;
};
// per_part false: only the leads against the rest (two renderings instead of one a part).
SongLevels analyse_song(const Song& song, const std::string& scratch_wav, bool per_part = true);

// The steps [from, to) of a song as a song of their own: notes that start there, cut at to.
Song slice(const Song& song, int from, int to);

// Prints the table of every song; the preview's --levels.
bool print_song_levels(const std::vector<Song>& songs, const std::string& scratch_dir);

} // namespace datagen
