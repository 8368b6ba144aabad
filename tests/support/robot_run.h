// Running the robot from a test and reading what it leaves: its state dumps (the flat JSON it
// writes), the PNG shots (our own stored-deflate PNGs) and the files of the work directory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RobotRun {
    int exit_code = -1;
    std::string out_dir; // where the script's relative output paths land
    std::string workdir; // the game's directory
    std::string output;  // what the robot printed
};

// Runs a script. An empty workdir makes a fresh one (kept for the test to inspect); pass the
// same workdir again to go on from the files a previous run left. data_dir empty = the build's
// generated data.
// flags go to the robot's command line (--lang en, --no-autosave, --no-pause).
RobotRun run_robot(const std::string& script, const std::string& workdir = "", uint32_t seed = 1,
                   const std::string& data_dir = "", const std::string& flags = "");
// The same as another user (root only): the script and the output folder are handed to that
// user, the work directory is left as the caller made it.
RobotRun run_robot_as(unsigned uid, const std::string& script, const std::string& workdir);
// The command line that runs a script (for tests that start two games at once).
std::string robot_command(const std::string& script_path, const std::string& workdir);

std::string data_dir();
std::string make_temp_dir();
std::vector<uint8_t> read_bytes(const std::string& path);
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

struct Json {
    std::map<std::string, int64_t> numbers;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<int64_t>> arrays;
    int64_t num(const std::string& key) const; // fails the test when missing
    std::string str(const std::string& key) const;
    const std::vector<int64_t>& arr(const std::string& key) const;
};
// Reads a state dump; an unreadable file fails the calling test.
Json read_state(const std::string& path);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool ok() const { return width > 0; }
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
Image read_png(const std::string& path);

} // namespace testsupport
