// The small PC that the game runs on: the services of the video BIOS, the DAC, screen memory,
// the retrace port, the mouse driver, the keyboard, DOS files and directory search, the clock,
// random numbers, the delay, the environment, I/O ports, the interrupt flag and the interrupt
// vectors. The game code above platform/ sees only this header; a backend (sdl or headless)
// supplies time, input and output to the one machine model behind it.
#pragma once

#include <cstdint>

namespace pc {

// ---- Video ---------------------------------------------------------------------------------
inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr uint8_t MODE_TEXT = 0x03;
inline constexpr uint8_t MODE_13H = 0x13;

// Mode 13h screen memory, 64000 bytes at A000:0000 (plus the rest of the 64 KiB segment, which
// nothing shows).
uint8_t* vga_memory();
// INT 10h AH=00h.
void bios_set_video_mode(uint8_t mode);
uint8_t bios_video_mode();
// INT 10h AX=1012h: count DAC registers from first, 3 bytes each (6-bit values; the DAC keeps
// only the low 6 bits).
void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* table);
// The whole DAC, 768 bytes, as the window shows it.
const uint8_t* dac_registers();

// A whole page written onto the screen: waits for the next refresh when one was already
// written in the current refresh period. This keeps unpaced loops at the speed of the machines
// the game was written for (a full-screen copy took about one refresh there).
void vga_pace_page_write();
// Waits for the next refresh boundary (used to pace the pixel dissolve).
void vga_wait_next_refresh();

// ---- Text console -----------------------------------------------------------------------------
void console_set_cursor(int column, int row); // 1-based, as the BIOS counts
void console_print(const char* text);
void console_clear();

// ---- Ports and interrupts ---------------------------------------------------------------------
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

void disable_interrupts();
void enable_interrupts();
bool interrupts_enabled();

using InterruptHandler = void (*)();
InterruptHandler get_interrupt_vector(uint8_t number);
void set_interrupt_vector(uint8_t number, InterruptHandler handler);
// The system's own timer handler, the one vector 8 holds at start: it only acknowledges.
void system_timer_handler();

// ---- Mouse driver (INT 33h) -------------------------------------------------------------------
struct MouseRegisters {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
};
void mouse_interrupt(MouseRegisters& regs);

// ---- Keyboard (BIOS buffer through DOS, no echo) ----------------------------------------------
bool key_waiting();
// The character code; for a key without one, 0 and then its scan code on the next read.
// Waits for a key when none is waiting.
uint8_t key_read();
// The game's line editor starts (true) or stops (false) waiting for typed text: a backend with
// a soft keyboard brings it up meanwhile. Nothing else changes.
void text_entry(bool active);

// ---- Files (DOS 8.3 names in the current directory) -------------------------------------------
using FileHandle = int;
inline constexpr FileHandle NO_FILE = -1;
FileHandle file_open_read(const char* name);
// Creates or truncates. The data goes to a temporary file that replaces the named one only
// when it is closed after every write succeeded, so the old file survives any failure.
FileHandle file_create(const char* name);
uint32_t file_read(FileHandle file, void* buffer, uint32_t count);
uint32_t file_write(FileHandle file, const void* buffer, uint32_t count);
bool file_seek(FileHandle file, uint32_t position);
// The length in bytes, or -1 when it cannot be told.
int32_t file_length(FileHandle file);
// For a file being written: true when its data replaced the named file (false: the old one
// stays, and file_error_text says why). For a file being read: true.
bool file_close(FileHandle file);
bool file_exists(const char* name);
// Whether a read or a write on the file went wrong (an I/O error, not the end of the file).
bool file_failed(FileHandle file);
// Why the last open, create, read or write failed, as the system says it.
const char* file_error_text();
// Directory search: regular files whose names are valid 8.3 names matching the mask, in upper
// case, sorted by name. name receives up to 12 characters and a terminating zero.
inline constexpr int DOS_NAME_BYTES = 13;
bool find_first(const char* mask, char name[DOS_NAME_BYTES]);
bool find_next(char name[DOS_NAME_BYTES]);

// ---- Clock, random numbers, delay, environment ------------------------------------------------
uint32_t calendar_time();
void random_seed(uint32_t seed);
// How many values random_next gives: 0 to RANDOM_RANGE - 1.
inline constexpr int RANDOM_RANGE = 32768;
int random_next(); // 0 to 32767
void delay_ms(uint16_t ms);
// The emulated machine's environment; nullptr when the variable is not set.
const char* environment(const char* name);

// ---- Program end ------------------------------------------------------------------------------
// The routine that takes the machine back to where the game found it (music stopped, timer
// restored, text mode); the backend calls it when the window is closed.
void set_shutdown_routine(void (*routine)());
// Ends the program: runs the shutdown routine once, closes the window, exits with status 0.
[[noreturn]] void machine_exit();

} // namespace pc
