// The OPL2's registers by the names of its register map, and the bits the game sets in them.
// An operator register is named for its first operator (add the operator's offset, 00h to
// 15h); a channel register for voice 0 (add the voice, 0 to 8).
#pragma once

#include <cstdint>

inline constexpr uint8_t OPL_TEST = 0x01;          // bit 5 lets the waveform select work
inline constexpr uint8_t OPL_TIMER1 = 0x02;        // 80 us steps
inline constexpr uint8_t OPL_TIMER2 = 0x03;        // 320 us steps
inline constexpr uint8_t OPL_TIMER_CONTROL = 0x04; // flag reset, timer masks and starts
inline constexpr uint8_t OPL_AM_VIB_EG_KSR_MULT = 0x20;
inline constexpr uint8_t OPL_KSL_TL = 0x40; // key scale level, total level
inline constexpr uint8_t OPL_AR_DR = 0x60;  // attack and decay rates
inline constexpr uint8_t OPL_SL_RR = 0x80;  // sustain level, release rate
inline constexpr uint8_t OPL_FNUM_LOW = 0xA0;
inline constexpr uint8_t OPL_KEYON_BLOCK_FNUM_HIGH = 0xB0;
inline constexpr uint8_t OPL_RHYTHM = 0xBD; // AM and vibrato depth, rhythm mode, drums
inline constexpr uint8_t OPL_FEEDBACK_CONNECTION = 0xC0;
inline constexpr uint8_t OPL_WAVE_SELECT = 0xE0;

inline constexpr uint8_t OPL_WAVE_SELECT_ENABLE = 0x20; // in OPL_TEST
inline constexpr uint8_t OPL_TIMER_RESET_FLAGS = 0x80;  // in OPL_TIMER_CONTROL
inline constexpr uint8_t OPL_TIMER1_MASK = 0x40;
inline constexpr uint8_t OPL_TIMER2_MASK = 0x20;
inline constexpr uint8_t OPL_TIMER1_START = 0x01;
inline constexpr uint8_t OPL_TIMER2_START = 0x02;
inline constexpr uint8_t OPL_KEY_ON = 0x20;      // in OPL_KEYON_BLOCK_FNUM_HIGH
inline constexpr uint8_t OPL_RHYTHM_MODE = 0x20; // in OPL_RHYTHM
