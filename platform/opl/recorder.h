// The chip's output recorded to a WAV file, exact to the sample: the headless backend's ears
// (the robot's audio lines, the song previews).
#pragma once

namespace pc {

// Headless: records what the chip plays from now on into a 16-bit stereo WAV at OPL_RATE_HZ.
// Every register write first renders the chip up to the machine clock, so that the timing in
// the file is exact to the sample. audio_record_stop renders up to the clock and closes the file.
bool audio_record_start(const char* wav_path);
void audio_record_stop();
bool audio_recording();
// Headless: from now on the synth runs on the machine clock whether or not a recording runs, as
// a real chip does: a recording started later begins with the chip as it is at that moment,
// its notes decayed or released. Without it the synth stands still between recordings.
void audio_clock_start();

} // namespace pc
