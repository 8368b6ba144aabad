// The robot's view of the game: state dumps, and the devices and sound it hooks up.
#pragma once

#include <string>

namespace robot {

bool write_state_json(const char* path);
// clocked: the synth runs all the time (a script that records), not only while recording.
void install_devices(bool clocked);
void start_audio(const std::string& wav_path);
void stop_audio();

} // namespace robot
