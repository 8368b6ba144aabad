/*
 * Plays a CMF song from the timer interrupt. player_start reads the header, tests the chip, resets
 * the voices, speeds up the timer and installs player_tick, which counts down the wait between
 * events and then lets run_events play everything due at that moment. Notes are given to free
 * voices, or to the drums in rhythm mode, and reach the chip through the fm functions. The main
 * program talks to the running handler through atomic flag, running and fade bytes; the remaining
 * song state is set up while the handler is not installed.
 */
#include "sound/player.h"

#include <atomic>

#include "platform/machine/le_bytes.h"
#include "platform/opl/registers.h"
#include "sound/cmf_header.h"

PlayerState player;

namespace {

constexpr uint8_t TIMER_VECTOR = 8;
constexpr uint16_t PIC_COMMAND_PORT = 0x20;
constexpr uint16_t PIT_CHANNEL0_PORT = 0x40;
constexpr uint8_t END_OF_INTERRUPT = 0x20;
constexpr uint8_t META_END_OF_TRACK = 0x2F;
constexpr uint8_t FIRST_DRUM_CHANNEL = 11;

// The shared bytes are plain uint8_t fields, which atomic_ref may only wrap if they meet its
// alignment; 1 means that they do wherever they lie.
static_assert(std::atomic_ref<uint8_t>::required_alignment == 1);

// The bytes that the main program and the handler share.
std::atomic_ref<uint8_t> flags() { return std::atomic_ref<uint8_t>(player.player_flags); }
std::atomic_ref<uint8_t> running() { return std::atomic_ref<uint8_t>(player.player_running); }
std::atomic_ref<uint8_t> fade() { return std::atomic_ref<uint8_t>(player.fade_level); }

// A byte of the song; past the loaded bytes the song reads as zeros, so a header, an instrument
// or a data byte that the file does not hold never reaches outside it.
uint8_t song_byte(uint32_t pos) { return pos < player.song_length ? player.song[pos] : 0; }

uint16_t song_word(uint32_t pos) {
    const uint8_t bytes[2] = {song_byte(pos), song_byte(pos + 1)};
    return le::get_u16(bytes);
}

FmInstrument instrument(uint8_t program) {
    FmInstrument result;
    const uint32_t start = player.instrument_table + CMF_INSTRUMENT_BYTES * program;
    for (uint32_t i = 0; i < 11; ++i) {
        result.bytes[i] = song_byte(start + i);
    }
    return result;
}

// The row comes from the instrument's carrier level (byte 3, low six bits), the column from the
// velocity: 52h and velocity 100 give 18 / 16 = row 1 and 100 / 16 = column 6. The result is an
// attenuation, capped at 63 because a larger value would spill into the two scaling bits above it.
uint8_t note_level(uint8_t program, uint8_t velocity) {
    const uint8_t row = static_cast<uint8_t>(
        (song_byte(player.instrument_table + CMF_INSTRUMENT_BYTES * program + 3) & 0x3F) / 16);
    // A velocity above 127 (only a broken file has one) counts as 127.
    const uint8_t column = static_cast<uint8_t>((velocity > 127 ? 127 : velocity) / 16);
    const unsigned level = VELOCITY_LEVEL[row][column] + fade().load(std::memory_order_relaxed);
    return static_cast<uint8_t>(level > 63 ? 63 : level);
}

// Age 0 marks a sounding voice, 1 to 255 a free one, growing with each note event since its
// release. It stops at 255, as a wrap to 0 would make a free voice look taken.
void age_free_voices() {
    for (uint8_t v = 0; v < player.melodic_voices; ++v) {
        if (player.voice_age[v] != 0 && player.voice_age[v] < 255) {
            ++player.voice_age[v];
        }
    }
}

int sounding_voice(uint8_t ch, uint8_t note) {
    for (uint8_t v = 0; v < player.melodic_voices; ++v) {
        if (player.voice_age[v] == 0 && player.voice_channel[v] == ch &&
            player.voice_note[v] == note) {
            return v;
        }
    }
    return -1;
}

bool is_drum(uint8_t ch) { return player.melodic_voices != 9 && ch >= FIRST_DRUM_CHANNEL; }

// Channel 11 gives 10h and channel 15 gives 01h, the five drum bits of the rhythm register.
uint8_t drum_bit(uint8_t ch) { return static_cast<uint8_t>(1u << (15 - ch)); }

void note_off(uint8_t ch, uint8_t note) {
    if (note > 127) {
        return; // outside the note tables: the event is ignored whole
    }
    // Ageing comes before the release, so that the voice freed below starts at 1 as the youngest.
    age_free_voices();
    if (!is_drum(ch)) {
        const int v = sounding_voice(ch, note);
        if (v >= 0) {
            fm_note_off(static_cast<uint8_t>(v), note, player.channel_bend[ch]);
            player.voice_age[static_cast<std::size_t>(v)] = 1;
        }
    } else {
        fm_write(OPL_RHYTHM, static_cast<uint8_t>(fm_shadow_read(OPL_RHYTHM) & ~drum_bit(ch)));
    }
}

void melodic_note_on(uint8_t ch, uint8_t note, uint8_t velocity) {
    // Kept on purpose: a sounding note restarts without a new instrument (docs/quirks.md).
    int v = sounding_voice(ch, note);
    if (v < 0) {
        uint8_t best_age = 0;
        for (uint8_t i = 0; i < player.melodic_voices; ++i) {
            if (player.voice_age[i] == 0) {
                continue; // a sounding voice is never taken
            }
            if (player.voice_age[i] < 255) {
                ++player.voice_age[i];
            }
            // The voice free the longest wins, which gives released notes time to fade out. On
            // equal ages the lowest number stays chosen, so the first note of a song takes voice
            // 0.
            if (player.voice_age[i] > best_age) {
                best_age = player.voice_age[i];
                v = i;
            }
        }
        if (v < 0) {
            return; // every voice sounds: the note is dropped
        }
        const auto voice = static_cast<std::size_t>(v);
        player.voice_age[voice] = 0;
        player.voice_channel[voice] = ch;
        // Registers are rewritten only when the voice last held another program; the FFh set at
        // song start makes the first use load one.
        if (player.voice_program[voice] != player.channel_program[ch]) {
            player.voice_program[voice] = player.channel_program[ch];
            const FmInstrument ins = instrument(player.channel_program[ch]);
            fm_load_instrument(static_cast<uint8_t>(v), &ins);
        }
    }
    const auto voice = static_cast<uint8_t>(v);
    player.voice_note[voice] = note;
    const uint8_t level = note_level(player.channel_program[ch], velocity);
    // The chip starts an envelope when key-on goes from 0 to 1, so a restarted note needs the bit
    // cleared first.
    fm_write(static_cast<uint8_t>(OPL_KEYON_BLOCK_FNUM_HIGH + voice), 0);
    const auto carrier = static_cast<uint8_t>(OPL_KSL_TL + CARRIER_OFFSET[voice]);
    // The top two bits are the instrument's key scaling and stay; level is at most 63, so the sum
    // cannot carry into them: 80h + 25 = 99h.
    fm_write(carrier, static_cast<uint8_t>((fm_shadow_read(carrier) & 0xC0) + level));
    fm_note_on(voice, note, player.channel_bend[ch]);
}

void drum_note_on(uint8_t ch, uint8_t note, uint8_t velocity) {
    const std::size_t i = ch - FIRST_DRUM_CHANNEL;
    const uint8_t op = RHYTHM_OPERATOR[i];
    const uint8_t voice = RHYTHM_VOICE[i];
    const uint8_t program = player.channel_program[ch];
    const FmInstrument ins = instrument(program);
    // The first drum channel uses a whole two-operator voice. The others have one operator each
    // and take the modulator bytes of the record, the even ones.
    if (ch == FIRST_DRUM_CHANNEL) {
        fm_load_instrument(voice, &ins);
    } else {
        fm_write(static_cast<uint8_t>(OPL_AM_VIB_EG_KSR_MULT + op), ins.bytes[0]);
        fm_write(static_cast<uint8_t>(OPL_KSL_TL + op), ins.bytes[2]);
        fm_write(static_cast<uint8_t>(OPL_AR_DR + op), ins.bytes[4]);
        fm_write(static_cast<uint8_t>(OPL_SL_RR + op), ins.bytes[6]);
        fm_write(static_cast<uint8_t>(OPL_WAVE_SELECT + op), ins.bytes[8]);
    }
    const uint8_t level = note_level(program, velocity);
    fm_write(static_cast<uint8_t>(OPL_KEYON_BLOCK_FNUM_HIGH + voice), 0);
    const auto reg = static_cast<uint8_t>(OPL_KSL_TL + op);
    fm_write(reg, static_cast<uint8_t>((fm_shadow_read(reg) & 0xC0) + level));
    // This sets the pitch with the voice's key-on bit clear, because a drum is started by its bit
    // in the rhythm register instead.
    fm_note_off(voice, note, 0);
    fm_write(OPL_RHYTHM, static_cast<uint8_t>(fm_shadow_read(OPL_RHYTHM) | drum_bit(ch)));
}

void note_on(uint8_t ch, uint8_t note, uint8_t velocity) {
    if (velocity == 0) {
        note_off(ch, note);
        return;
    }
    if (note > 127) {
        return;
    }
    if (is_drum(ch)) {
        drum_note_on(ch, note, velocity);
    } else {
        melodic_note_on(ch, note, velocity);
    }
}

// Key-on is already set on these voices, so writing it again moves the pitch without restarting
// the note.
void retune(uint8_t ch) {
    for (uint8_t v = 0; v < player.melodic_voices; ++v) {
        if (player.voice_channel[v] == ch && player.voice_age[v] == 0) {
            fm_note_on(v, player.voice_note[v], player.channel_bend[ch]);
        }
    }
}

void controller(uint8_t ch, uint8_t number, uint8_t value) {
    switch (number) {
    case 0x66: flags().fetch_or(FLAG_MARKER); break;
    case 0x67:
        // Rhythm mode gives the last three of the nine voices to the drums.
        player.melodic_voices = value != 0 ? 6 : 9;
        fm_write(OPL_RHYTHM, value != 0 ? OPL_RHYTHM_MODE : 0x00);
        break;
    case 0x68:
        player.channel_bend[ch] = value;
        retune(ch);
        break;
    case 0x69:
        // The negated byte is a downward bend: 32 becomes 224, which fm_bent_value takes as 256 -
        // 224 = 32/128 of a semitone down.
        player.channel_bend[ch] = static_cast<uint8_t>(-value);
        retune(ch);
        break;
    default: break;
    }
}

uint32_t data_bytes(uint8_t kind) {
    switch (kind) {
    case 0xC0:
    case 0xD0: return 1;
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
    case 0xF0: return 2;
    default: return 0; // no status read yet
    }
}

// Music data that runs out before its end-of-song event ends there as if it had one.
void end_song() { flags().fetch_or(FLAG_SONG_END); }

// Plays events until one is followed by a non-zero delta. Each round that goes on has consumed at
// least one byte in read_delta, so the loop ends at the latest with the song data.
void run_events() {
    for (;;) {
        if (player.song_pos >= player.song_length) {
            end_song();
            return;
        }
        // A byte below 80h reuses the last status. In 90 3C 64 00 40 64 the delta 00 is followed
        // by 40, so note 64 joins note 60 on channel 0 in the same interrupt.
        if ((song_byte(player.song_pos) & 0x80) != 0) {
            player.running_status = song_byte(player.song_pos);
            ++player.song_pos;
        }
        const auto ch = static_cast<uint8_t>(player.running_status & 0x0F);
        const uint8_t d1 = song_byte(player.song_pos);
        const uint8_t d2 = song_byte(player.song_pos + 1);
        const auto kind = static_cast<uint8_t>(player.running_status & 0xF0);
        const uint32_t skip = data_bytes(kind);
        // song_pos is at most song_length here, so the unsigned difference cannot wrap.
        if (player.song_length - player.song_pos < skip) {
            end_song(); // an event cut off by the end of the file is not played
            return;
        }
        switch (kind) {
        case 0x80: note_off(ch, d1); break;
        case 0x90: note_on(ch, d1, d2); break;
        case 0xB0: controller(ch, d1, d2); break;
        case 0xC0: player.channel_program[ch] = d1; break;
        case 0xF0:
            if (d1 == META_END_OF_TRACK) {
                player.song_pos += skip;
                end_song();
                return;
            }
            break;
        default: break;
        }
        player.song_pos += skip;
        if (!read_delta()) {
            end_song();
            return;
        }
        if (player.delta_ticks != 0) {
            return;
        }
    }
}

} // namespace

// Reads seven bits a byte, highest first, while the top bit says that more follow: 81 48 gives 1 *
// 128 + 72 = 200. If the data runs out first, the delta is 0 and the result false.
bool read_delta() {
    uint32_t value = 0;
    for (;;) {
        if (player.song_pos >= player.song_length) {
            player.delta_ticks = 0;
            return false;
        }
        const uint8_t b = player.song[player.song_pos++];
        value = value << 7 | (b & 0x7Fu);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    player.delta_ticks = value;
    return true;
}

// The song is not copied: the buffer must stay valid and unchanged until the handler is unhooked.
// A null song gets length 0, so its header reads as zeros and it plays silence.
uint16_t player_start(const uint8_t* song, uint32_t length) {
    if (running().load() == 1) {
        return PLAYER_BUSY;
    }
    player.song = song;
    player.song_length = song != nullptr ? length : 0;
    player.instrument_table = song_word(CMF_INSTRUMENTS_OFFSET);
    player.song_data_start = song_word(CMF_MUSIC_OFFSET);
    player.ticks_per_second = song_word(CMF_TICKS_PER_SECOND);

    // Kept on purpose: every start and restart runs the chip test, about 164 ms (docs/quirks.md).
    const uint16_t r = fm_detect();
    if (r != FM_OK) {
        return r;
    }
    fm_write(OPL_TEST, OPL_WAVE_SELECT_ENABLE);
    // The check for a running player above keeps this from saving player_tick itself, which
    // player_unhook would then put back.
    player.saved_timer_vector = pc::get_interrupt_vector(TIMER_VECTOR);

    // No timer interrupt may see the state half reset, or arrive between the two halves of the
    // timer's reload value.
    pc::disable_interrupts();
    // Kept on purpose: running_status is not reset at a song start (docs/quirks.md).
    player.song_pos = player.song_data_start;
    fade().store(0);
    player.melodic_voices = 9;
    player.channel_bend.fill(0);
    player.channel_program.fill(0);
    player.voice_age.fill(1);
    player.voice_note.fill(0xFF);
    player.voice_program.fill(0xFF);
    player.voice_channel.fill(0xFF);
    player.no_music_data = player.song_data_start >= player.song_length;
    player.delta_ticks = 0;
    if (!player.no_music_data) {
        read_delta();
    }
    // The reload has 16 bits and the timer's clock is about 1.193 MHz, so about 18.2 interrupts a
    // second is the slowest rate. At 19 the reload is about 62800 and fits; for 18 or less the
    // timer is left as it is.
    if (player.ticks_per_second > 18) {
        const uint32_t reload = TICK_CLOCK / player.ticks_per_second;
        pc::outp(PIT_CHANNEL0_PORT, static_cast<uint8_t>(reload & 0xFF));
        pc::outp(PIT_CHANNEL0_PORT, static_cast<uint8_t>(reload >> 8));
    }
    pc::set_interrupt_vector(TIMER_VECTOR, player_tick);
    running().store(1);
    // A plain store also drops stop and end bits left by the last song, which would make the first
    // interrupt unhook the player.
    flags().store(FLAG_PLAYING);
    pc::enable_interrupts();
    return FM_OK;
}

void player_unhook() {
    pc::disable_interrupts();
    // A reload of 0 counts as 65536, the usual 18.2 interrupts a second.
    pc::outp(PIT_CHANNEL0_PORT, 0x00);
    pc::outp(PIT_CHANNEL0_PORT, 0x00);
    pc::set_interrupt_vector(TIMER_VECTOR, player.saved_timer_vector);
    running().store(0);
    flags().fetch_and(static_cast<uint8_t>(~FLAG_PLAYING));
    pc::enable_interrupts();
}

// Takes effect at once, unlike player_request_stop, but writes nothing to the chip: notes still
// sounding are left to the caller.
uint8_t player_stop() {
    if (running().load() == 1) {
        player_unhook();
    }
    return running().load();
}

void player_request_stop() { flags().fetch_or(FLAG_STOP_REQUEST); }

// The level is added to the attenuation of notes started from now on; sounding notes keep theirs.
// The mask makes 64 wrap to 0, no fade.
void player_set_fade(uint8_t level) { fade().store(static_cast<uint8_t>(level & 0x3F)); }

uint8_t player_status() { return flags().load(); }

uint8_t player_active() { return running().load(); }

void player_tick() {
    // The saved handler is not called from here, so the interrupt controller must be told here, or
    // no further timer interrupt would come.
    pc::outp(PIC_COMMAND_PORT, END_OF_INTERRUPT);

    // A marker is thus visible to the main program for one interrupt period.
    flags().fetch_and(static_cast<uint8_t>(~FLAG_MARKER));
    if ((flags().load() & FLAG_STOP_REQUEST) != 0) {
        flags().fetch_or(FLAG_STOP_ACCEPTED);
    }
    // An end found by run_events is acted on here, one interrupt later. The end and stop bits
    // outlive the unhooking, so the main program can tell how the song finished.
    if ((flags().load() & (FLAG_STOP_REQUEST | FLAG_STOP_ACCEPTED | FLAG_SONG_END)) != 0) {
        player_unhook();
        fm_silence_all();
        return;
    }
    // Kept on purpose: a delta of N lasts N + 1 interrupts (docs/quirks.md).
    if (player.delta_ticks != 0) {
        --player.delta_ticks;
        return;
    }
    if (player.no_music_data) {
        return; // nothing to play, and no end to reach: silence until stopped
    }
    // The event writes many index and data pairs, which another interrupt must not split.
    pc::disable_interrupts();
    run_events();
    pc::enable_interrupts();
}
