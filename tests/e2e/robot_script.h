// Pieces of robot scripts and checks on what the robot leaves, shared by the end-to-end tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/click_fields.h"
#include "tests/support/robot_run.h"

namespace e2e {

// What every scenario reads back from a run, by its short name.
using testsupport::Image;
using testsupport::Json;
using testsupport::read_bytes;
using testsupport::read_png;
using testsupport::read_state;
using testsupport::RobotRun;
using testsupport::run_robot;

// The name the start-up gives the player.
inline constexpr const char* PLAYER = "SPIELER";
// A point inside the continue field of the result and highscore screens, the one the tests
// have always clicked (off its middle).
inline constexpr int CONTINUE_X = 285, CONTINUE_Y = 190;
// Long enough for any change of screen: fades, picture loads and dissolves.
inline constexpr int SCREEN_MS = 3000;

// From program start to the settled main menu, the same for every test.
std::string startup();
// The same with another name typed.
std::string startup_as(const std::string& name);
std::string click(int x, int y, const char* button = "left");
// A click in the middle of one of the game's click fields (core/click_fields.h).
std::string click(const ScreenRect& field, const char* button = "left");
std::string wait(int ms = SCREEN_MS);
// The same script line n times.
std::string repeat(const std::string& line, int n);
// The pointer out of the way of the texts a shot is checked for.
std::string park();
// The menu's music switch. A song that ends is restarted from music_tick, and the chip test
// of that restart holds the game for about 164 ms: a click in that time is never seen. Tests
// that depend on every click switch the music off first.
std::string music_off();

// Whether the screen shows text at (x, y) in one colour: every pixel the font sets for it has
// the same colour. The colour is returned in rgb when given.
bool shows_text(const testsupport::Image& shot, const std::string& text, int x, int y,
                std::array<uint8_t, 3>* rgb = nullptr);
bool same_colour(const testsupport::Image& shot, int x, int y, const std::array<uint8_t, 3>& rgb);

// The 280 bytes of a highscore table made from the default table by one entry that rose to
// the top slot; its name moved as a string over "ZENTORIKA".
struct TopEntry {
    std::string name;
    int32_t score = 0;
    double time = 0.0;
    uint16_t count = 0;
};
std::vector<uint8_t> table_bytes(uint16_t default_count, const TopEntry* top);

} // namespace e2e
