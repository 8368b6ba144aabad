/*
 * Drives the FM chip through its two ports, keeping the calibrated waits and a shadow of the
 * registers in fm. fm_detect comes first: it reads the card's settings, times the chip's own timer
 * to set the waits, then clears the registers. The instrument, note and silence operations all go
 * through fm_write, and notes take their pitch from fm_bent_value, which works between
 * neighbouring entries of the note tables.
 */
#include "sound/fm.h"

#include "platform/machine/machine.h"
#include "platform/opl/registers.h"

FmState fm;

namespace {

constexpr uint16_t PIC_MASK_PORT = 0x21;
constexpr uint8_t STATUS_TIMER2 = 0x20;
constexpr uint16_t POLL_LIMIT = 0xFFFF;

// The waits a real chip needs between port accesses. They are counted, not timed, so that they
// fit any processor once calibrated against the chip's own timer; the volatile store keeps the
// compiler from dropping the loop.
void spin(uint32_t count) {
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i < count; ++i) {
        sink = i;
    }
    (void)sink;
}

uint8_t read_status() { return pc::inp(FM_INDEX_PORT); }

bool is_hex_digit(char c, uint8_t& value) {
    if (c >= '0' && c <= '9') {
        value = static_cast<uint8_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        value = static_cast<uint8_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
        value = static_cast<uint8_t>(c - 'A' + 10);
    } else {
        return false;
    }
    return true;
}

// The first upper-case letter anywhere wins over a lower-case one.
const char* find_field(const char* text, char upper) {
    const char lower = static_cast<char>(upper - 'A' + 'a');
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == upper) {
            return p + 1;
        }
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == lower) {
            return p + 1;
        }
    }
    return nullptr;
}

// For "A220 I5" the interrupt becomes 5 and the port (2 * 16 + 2) * 16 + 0 = 220h.
bool read_configuration() {
    const char* text = pc::environment("BLASTER");
    if (text == nullptr) {
        return false;
    }
    const char* irq = find_field(text, 'I');
    if (irq == nullptr) {
        return false;
    }
    fm.blaster_irq = 0;
    for (; *irq >= '0' && *irq <= '9'; ++irq) {
        fm.blaster_irq = static_cast<uint8_t>(fm.blaster_irq * 10 + (*irq - '0'));
    }
    const char* port = find_field(text, 'A');
    if (port == nullptr) {
        return false;
    }
    fm.blaster_port = 0;
    uint8_t digit = 0;
    for (; is_hex_digit(*port, digit); ++port) {
        fm.blaster_port = static_cast<uint16_t>(fm.blaster_port * 16 + digit);
    }
    return true;
}

// Eight passes of timer 2 running out (64 steps of 320 us); the poll counter ends up holding
// about how many polls fill 20.48 ms. Returns false when the chip's timer did not behave.
bool timer_test(uint32_t& counter) {
    for (int pass = 0; pass < 8; ++pass) {
        fm.fm_index_delay = 1000;
        fm.fm_data_delay = 1000;
        fm_write(OPL_TIMER_CONTROL, OPL_TIMER_RESET_FLAGS);
        fm_write(OPL_TIMER2, 0xC0); // 64 steps to the overflow
        // No wait after the start command, or the time spent in it would be missing from the
        // count.
        fm.fm_data_delay = 0;
        fm_write(OPL_TIMER_CONTROL, OPL_TIMER2_START);
        uint8_t status = read_status();
        // The flag was just reset and the timer needs about 20 ms, so a flag already up means that
        // no working timer answers.
        if ((status & STATUS_TIMER2) != 0) {
            return false;
        }
        while ((status & STATUS_TIMER2) == 0 && counter < POLL_LIMIT) {
            ++counter;
            spin(100);
            status = read_status();
        }
        if (counter >= POLL_LIMIT) {
            return false;
        }
        // Later passes count on from the average so far, and halving gives the new one: 7000 and
        // then 7200 more polls make 14200 / 2 = 7100.
        if (pass >= 1) {
            counter >>= 1;
        }
    }
    return true;
}

uint16_t note_value(uint8_t note) {
    return static_cast<uint16_t>(NOTE_FREQ_HIGH[note] << 8 | NOTE_FREQ_LOW[note]);
}

// The low byte goes first, because the high byte carries the key-on bit and a note must start with
// its whole pitch in place. A key-off keeps the pitch, so the release does not change tone.
void write_frequency(uint8_t voice, uint8_t note, uint8_t bend, bool key_on) {
    if (note > 127 || voice > 8) {
        return; // outside the tables: a hostile song's note is ignored
    }
    const uint16_t w = fm_bent_value(note, bend);
    fm_write(static_cast<uint8_t>(OPL_FNUM_LOW + voice), static_cast<uint8_t>(w & 0xFF));
    const uint8_t high = static_cast<uint8_t>(w >> 8);
    fm_write(static_cast<uint8_t>(OPL_KEYON_BLOCK_FNUM_HIGH + voice),
             key_on ? high : static_cast<uint8_t>(high & ~OPL_KEY_ON));
}

} // namespace

uint16_t fm_detect() {
    if (fm.blaster_irq == 0 && !read_configuration()) {
        return FM_NOT_CONFIGURED;
    }

    pc::disable_interrupts();
    pc::outp(PIC_MASK_PORT, 0xFF);
    uint32_t counter = 0;
    const bool chip_ok = timer_test(counter);
    pc::outp(PIC_MASK_PORT, 0x00);
    pc::enable_interrupts();
    if (!chip_ok) {
        return FM_NO_CHIP;
    }

    // A count of 7000 gives waits of 100 and 700 spins. The count is below 65535 here, so the
    // longer wait is at most 7 * 936 = 6552.
    fm.fm_index_delay = static_cast<uint16_t>(counter / 70);
    fm.fm_data_delay = static_cast<uint16_t>(7 * fm.fm_index_delay);

    // The index is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int index = OPL_TIMER1; index <= 0xFF; ++index) {
        fm_write(static_cast<uint8_t>(index), 0);
    }
    fm_write(OPL_TEST, OPL_WAVE_SELECT_ENABLE);
    return FM_OK;
}

// The chip's registers cannot be read back, so the shadow lets callers change some bits and keep
// the rest. The two port writes belong together: a handler writing to the chip between them would
// leave the wrong index selected.
void fm_write(uint8_t index, uint8_t value) {
    pc::outp(FM_INDEX_PORT, index);
    fm.fm_shadow[index] = value;
    spin(fm.fm_index_delay);
    pc::outp(FM_DATA_PORT, value);
    spin(fm.fm_data_delay);
}

uint8_t fm_shadow_read(uint8_t index) { return fm.fm_shadow[index]; }

void fm_silence_all() {
    for (uint8_t v = 0; v < 9; ++v) {
        const auto reg = static_cast<uint8_t>(OPL_KEYON_BLOCK_FNUM_HIGH + v);
        fm_write(reg, static_cast<uint8_t>(fm.fm_shadow[reg] & ~OPL_KEY_ON));
    }
    // Full attenuation also cuts the release tails. The shadow levels become FFh too, so a voice
    // needs its levels written again before it can be heard.
    for (const uint8_t offset : OPERATOR_OFFSET) {
        fm_write(static_cast<uint8_t>(OPL_KSL_TL + offset), 0xFF);
    }
}

void fm_load_instrument(uint8_t voice, const FmInstrument* instrument) {
    if (voice > 8) {
        return;
    }
    const uint8_t m = MODULATOR_OFFSET[voice];
    const uint8_t c = CARRIER_OFFSET[voice];
    const uint8_t* b = instrument->bytes;
    fm_write(static_cast<uint8_t>(OPL_AM_VIB_EG_KSR_MULT + m), b[0]);
    fm_write(static_cast<uint8_t>(OPL_AM_VIB_EG_KSR_MULT + c), b[1]);
    fm_write(static_cast<uint8_t>(OPL_KSL_TL + m), b[2]);
    fm_write(static_cast<uint8_t>(OPL_KSL_TL + c), b[3]);
    fm_write(static_cast<uint8_t>(OPL_AR_DR + m), b[4]);
    fm_write(static_cast<uint8_t>(OPL_AR_DR + c), b[5]);
    fm_write(static_cast<uint8_t>(OPL_SL_RR + m), b[6]);
    fm_write(static_cast<uint8_t>(OPL_SL_RR + c), b[7]);
    fm_write(static_cast<uint8_t>(OPL_WAVE_SELECT + m), b[8]);
    fm_write(static_cast<uint8_t>(OPL_WAVE_SELECT + c), b[9]);
    fm_write(static_cast<uint8_t>(OPL_FEEDBACK_CONNECTION + voice), b[10]);
}

// Bend is a signed byte in 1/128 semitones: 1 to 127 go up, 128 to 255 stand for -128 to -1. Note
// 60 is 3157h and note 61 is 316Bh, 20 apart, so note 60 with bend 64 gives 3157h + 10 = 3161h,
// and note 61 with bend 192 gives 316Bh - 10, the same.
uint16_t fm_bent_value(uint8_t note, uint8_t bend) {
    if (note > 127) {
        return 0;
    }
    uint16_t w = note_value(note);
    if (bend >= 1 && bend <= 127) {
        // Upward from note 127 there is no neighbour: the note keeps its pitch.
        // Kept on purpose: a bend keeps the note's own block (docs/quirks.md).
        const uint16_t next = note < 127 ? note_value(static_cast<uint8_t>(note + 1)) : w;
        const auto diff = static_cast<uint16_t>(next - w);
        w = static_cast<uint16_t>(w + (static_cast<uint32_t>(diff) * bend) / 128);
    } else if (bend >= 128) {
        // Downward from note 0 likewise.
        const uint16_t prev = note > 0 ? note_value(static_cast<uint8_t>(note - 1)) : w;
        const auto diff = static_cast<uint16_t>(w - prev);
        w = static_cast<uint16_t>(w - (static_cast<uint32_t>(diff) * (256u - bend)) / 128);
    }
    return w;
}

void fm_note_on(uint8_t voice, uint8_t note, uint8_t bend) {
    write_frequency(voice, note, bend, true);
}

void fm_note_off(uint8_t voice, uint8_t note, uint8_t bend) {
    write_frequency(voice, note, bend, false);
}
