// The layer directly above the OPL2 FM chip: card detection through "BLASTER" and the chip's
// timer 2, register writes with their calibrated waits and a copy of every value written, and
// the voice operations the song player is built from. The chip is reached only through ports
// 388h (index on write, status on read) and 389h (data).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr uint16_t FM_OK = 0;
inline constexpr uint16_t FM_NOT_CONFIGURED = 1;
inline constexpr uint16_t FM_NO_CHIP = 2;

inline constexpr uint16_t FM_INDEX_PORT = 0x388;
inline constexpr uint16_t FM_DATA_PORT = 0x389;

// The 16-byte instrument record of a CMF file: bytes 0 to 10 are register values (modulator
// and carrier 20h, 40h, 60h, 80h, E0h, then C0h), bytes 11 to 15 are reserved.
struct FmInstrument {
    uint8_t bytes[16] = {};
};

struct FmState {
    uint8_t blaster_irq = 0;   // also marks "BLASTER" as read while non-zero
    uint16_t blaster_port = 0; // read and kept; the chip is addressed at 388h whatever it says
    uint16_t fm_index_delay = 0;
    uint16_t fm_data_delay = 0;
    std::array<uint8_t, 256> fm_shadow = {};
};
extern FmState fm;

inline constexpr std::array<uint8_t, 18> OPERATOR_OFFSET = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                            0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                                            0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
inline constexpr std::array<uint8_t, 9> MODULATOR_OFFSET = {0x00, 0x01, 0x02, 0x08, 0x09,
                                                            0x0A, 0x10, 0x11, 0x12};
inline constexpr std::array<uint8_t, 9> CARRIER_OFFSET = {0x03, 0x04, 0x05, 0x0B, 0x0C,
                                                          0x0D, 0x13, 0x14, 0x15};

namespace fm_tables {
// One F-number per semitone, lowest first; every note of the table derives from these.
// Kept on purpose: the table is tuned a little flat, note 69 at 437.7 Hz (docs/quirks.md).
inline constexpr std::array<uint16_t, 12> BASE_FNUM = {343, 363, 385, 408, 432, 458,
                                                       485, 514, 544, 577, 611, 647};

// The 16-bit value of a voice's A0h/B0h pair for MIDI note n, key-on bit set.
constexpr uint16_t note_value(int n) {
    int block = 0;
    int fnum = 0;
    if (n < 12) {
        fnum = BASE_FNUM[static_cast<std::size_t>(n)] / 2;
    } else if (n < 24) {
        fnum = BASE_FNUM[static_cast<std::size_t>(n - 12)];
    } else if (n < 108) {
        block = n / 12 - 1;
        fnum = BASE_FNUM[static_cast<std::size_t>(n % 12)];
    } else if (n < 115) {
        block = 7;
        fnum = 2 * BASE_FNUM[static_cast<std::size_t>(n - 108)];
    } else {
        block = 7;
        fnum = 1023;
    }
    return static_cast<uint16_t>(0x2000 | (block << 10) | fnum);
}

constexpr std::array<uint8_t, 128> build(bool high) {
    std::array<uint8_t, 128> table = {};
    for (int n = 0; n < 128; ++n) {
        const uint16_t v = note_value(n);
        table[static_cast<std::size_t>(n)] = static_cast<uint8_t>(high ? v >> 8 : v & 0xFF);
    }
    return table;
}
} // namespace fm_tables

inline constexpr std::array<uint8_t, 128> NOTE_FREQ_LOW = fm_tables::build(false);
inline constexpr std::array<uint8_t, 128> NOTE_FREQ_HIGH = fm_tables::build(true);

uint16_t fm_detect();
void fm_write(uint8_t index, uint8_t value);
uint8_t fm_shadow_read(uint8_t index);
void fm_silence_all();
void fm_load_instrument(uint8_t voice, const FmInstrument* instrument);
void fm_note_on(uint8_t voice, uint8_t note, uint8_t bend);
void fm_note_off(uint8_t voice, uint8_t note, uint8_t bend);

// The frequency pair value that fm_note_on writes (key-on bit included), for a note 0 to 127.
uint16_t fm_bent_value(uint8_t note, uint8_t bend);
