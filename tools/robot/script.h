// The robot's scripts: parsed into primitive actions on the virtual clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace robot {

// A `press`, `hold` or `release` line's key from here up is a key among a screen's controls.
inline constexpr int FOCUS_KEY_BASE = 100;

enum class ActionKind : uint8_t {
    Wait,
    Move,
    Buttons,
    Key,
    Shot,
    Page,
    State,
    Solve,
    Audio,
    HostKey, // a key the comforts take: x the pc::HostKey, or -1 for Shift; buttons 1 down, 0 up
    Pad,     // a gamepad button: x the pc::PadButton; buttons 1 down, 0 up
    Stick,   // the gamepad's left stick at x, y
    Window,  // x: 0 restored, 1 minimised, 2 unfocused, 3 focused, 4 closed
    Halt,    // the process stops itself (SIGSTOP) until a test lets it go on
    Seen,    // waits, a quarter frame at a time, until the game has seen the mouse's buttons
};

struct Action {
    ActionKind kind = ActionKind::Wait;
    uint64_t ns = 0;  // Wait
    int x = 0, y = 0; // Move (screen pixels); Page: x is the page number; Solve: x clicks (0 all)
    uint16_t buttons = 0;
    uint8_t character = 0, scan = 0;
    std::string path; // Shot, Page, State, Audio
    int line = 0;
};

// The length of a frame of the display, the unit of clicks and keys.
inline constexpr uint64_t FRAME_NS = 14'268'185;

// Parses a script; on an error returns false with a message naming the line.
bool parse_script(const std::string& text, std::vector<Action>& out, std::string& error);

// A click at screen pixel (x, y) with a button word: move, one frame, press for two frames,
// release, two frames. Paced, the click waits until the game has seen the release before it
// and holds its press until the game has seen it, so that clicks made while the game stands
// still (a song's chip test) wait for it one by one.
void append_click(std::vector<Action>& out, int x, int y, uint16_t buttons, int line,
                  bool paced = false);

// Solve's clicks made with the arrow keys and Ctrl (pad false) or the d-pad and A (pad true)
// instead of the mouse, from the pointer's place at (x, y).
void append_cell_steps(std::vector<Action>& out, int& x, int& y, int cell, bool pad, int line);

// The cells to click, in order, that restore a board (piece numbers per cell, -1 for the
// empty cell) with the hand holding held (-1 for none), ending with an empty hand.
std::vector<int> solve_clicks(const int16_t* board, int cells, int16_t held);

} // namespace robot
