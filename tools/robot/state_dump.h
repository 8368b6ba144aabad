// The robot's view of the game: state dumps, and the devices and sound it hooks up.
#pragma once

#include <string>

namespace robot {

bool write_state_json(const char* path);
void install_devices();
void start_audio(const std::string& wav_path);
void stop_audio();

} // namespace robot
