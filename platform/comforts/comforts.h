// The comforts a player of today expects, added around the machine without changing it when
// unused: the pointer moved by the arrow keys or a gamepad, two keys and the pad's buttons as
// mouse buttons, a pause while the window is minimised or unfocused, and a help page on F1.
// Backends feed host input in here; the game registers its help page and tells the pointer
// where the board's cells are. None of it touches the keyboard buffer.
#pragma once

#include <cstdint>

namespace pc {

// ---- Host keys and the gamepad, for backends ---------------------------------------------------
enum class HostKey : uint8_t { Up, Down, Left, Right, LeftButton, RightButton, Help, Count };
// A key of the host keyboard that the comforts take (the backend does not put it into the
// keyboard buffer).
void host_key(HostKey key, bool down);
// Shift held: the arrow keys take fine steps.
void host_fine(bool held);

enum class PadButton : uint8_t { A, B, Start, Back, Up, Down, Left, Right, Count };
void pad_button(PadButton button, bool down);
// The left stick, each axis -32768 to 32767 as SDL reports it.
void pad_stick(int x, int y);
// The pad was unplugged: everything it held is let go.
void pad_released();

// Brings the pointer up to date with the keys and the stick held since the last look; the
// machine calls it before it reports the pointer.
void comforts_update(uint64_t now_ns);

// ---- The board's grid, for the game ------------------------------------------------------------
// On the board an arrow key moves from cell to cell of this size in screen pixels; 0 (the
// default) moves freely.
void pointer_grid(int cell_pixels);

// ---- Focus on the controls -------------------------------------------------------------------
// A screen's controls in screen pixels (both corners inside), for Tab, Enter, Esc and the pad.
struct FocusRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline constexpr int FOCUS_MAX_CONTROLS = 32;
// The controls of the screen now showing, in reading order, and the one that is its cancel or
// back (-1: it has none). A count of 0 (the board, the intro, the name entry) turns focus off:
// the keys then reach the game as they always did. A screen without controls whose way back is
// the right button (the gallery) gives FOCUS_CANCEL_RIGHT_BUTTON: Esc presses that button there.
inline constexpr int FOCUS_CANCEL_RIGHT_BUTTON = -2;
void focus_controls(const FocusRect* controls, int count, int cancel);
// Whether the screen now showing has controls to focus.
bool focus_active();

enum class FocusKey : uint8_t { Next, Previous, Press, Cancel, Count };
// Tab, Shift+Tab, Enter and Esc: true when taken (only while focus_active()); false leaves the
// key to the keyboard buffer. Next and Previous put the pointer on the next or previous control
// in reading order; Press is the left button where the pointer is; Cancel puts the pointer on
// the screen's cancel and presses it there (and does nothing where the screen has none; where
// the right button is the way back, Cancel is taken and presses it).
bool focus_key(FocusKey key, bool down);

// A tap (touch) at a point in screen pixels: a finger is wider than the game's switches, so a
// point in no control but within `reach` pixels of one moves onto the nearest one's nearest
// pixel. Elsewhere, and on screens without controls (the board), it stays where it is.
void focus_snap(int& x, int& y, int reach);

// ---- Pause -------------------------------------------------------------------------------------
// The window's state as the backend sees it.
void window_state(bool minimised, bool focused);
// Whether the machine stands still: no refresh, no timer interrupt, no sound, no time.
bool machine_paused();

// ---- Help page ---------------------------------------------------------------------------------
// The game's help page; F1 runs it at the next input call of the game (mouse or keyboard), and
// it returns when help_wait_dismiss does.
void set_help_routine(void (*routine)());
// Called by the machine at every input call of the game: runs the help page when F1 asked for it.
void help_poll();
// For the help page: waits until a key, a button or any comfort key is pressed and released;
// the key is taken from the buffer, the press is never seen by the game.
void help_wait_dismiss();

// ---- Pure motion rules (tested as tables) -------------------------------------------------------
// One arrow press on an axis from pointer pixel p (0..limit): with a grid, to the next cell
// (the pointer 2 pixels inside its top-left corner, where a held piece covers the cell);
// without, a step of 4 pixels; fine, 1 pixel.
int pointer_step(int p, int direction, int grid, bool fine, int limit);
// Speed in pixels per second of a key held ms milliseconds (after the first step).
double held_key_speed(uint64_t held_ms, bool fine);
// Speed in pixels per second of the stick at deflection -32768..32767 held for ms.
double stick_speed(int deflection, uint64_t held_ms);
// The control a step in a direction (dx, dy: one of them -1 or 1) reaches from the point
// (x, y): the nearest whose centre lies that way, the distance across the step counting
// double; `from` (the control the point is on, or -1) is never the answer. -1 when none.
int focus_step(const FocusRect* controls, int count, int from, int x, int y, int dx, int dy);
// The control under the point, or -1.
int focus_at(const FocusRect* controls, int count, int x, int y);
// The control under the point, else the nearest within `reach` pixels (on either axis, the
// larger of the two distances; a tie to the first in order), or -1.
int focus_nearest(const FocusRect* controls, int count, int x, int y, int reach);

} // namespace pc
