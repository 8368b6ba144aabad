// The CMF song player. It runs on the timer interrupt (vector 8) at the song's own tick rate,
// reads the song in place and drives the FM layer. The main program only starts and stops it
// and reads its status byte.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/machine.h"
#include "sound/fm.h"

inline constexpr uint16_t PLAYER_BUSY = 3;

inline constexpr uint8_t FLAG_STOP_REQUEST = 0x02;
inline constexpr uint8_t FLAG_PLAYING = 0x10;
inline constexpr uint8_t FLAG_MARKER = 0x20;
inline constexpr uint8_t FLAG_STOP_ACCEPTED = 0x40;
inline constexpr uint8_t FLAG_SONG_END = 0x80;

// The dividend of the timer reload; not the PIT's own 1193180, so songs run about 1.09 times
// their nominal tick rate.
// Kept on purpose: songs run about 1.09 times their stated rate (docs/quirks.md).
inline constexpr uint32_t TICK_CLOCK = 1093180;

inline constexpr std::array<std::array<uint8_t, 8>, 4> VELOCITY_LEVEL = {{
    {28, 25, 23, 18, 14, 11, 8, 2},
    {50, 42, 37, 35, 34, 32, 30, 2},
    {55, 50, 49, 48, 45, 43, 40, 2},
    {60, 60, 58, 56, 54, 52, 50, 2},
}};

// Rhythm mode, by channel 11 to 15: bass drum, snare, tom-tom, top cymbal, hi-hat.
inline constexpr std::array<uint8_t, 5> RHYTHM_OPERATOR = {0x13, 0x14, 0x12, 0x15, 0x11};
inline constexpr std::array<uint8_t, 5> RHYTHM_VOICE = {6, 7, 8, 8, 7};

struct PlayerState {
    // Shared with the main program; always accessed through std::atomic_ref.
    uint8_t player_running = 0;
    uint8_t player_flags = 0;
    uint8_t fade_level = 0;

    // The song in place: the loaded bytes and how many there are. Nothing past song_length is
    // ever read.
    const uint8_t* song = nullptr;
    uint32_t song_length = 0;
    uint32_t instrument_table = 0; // offsets from the song's first byte
    uint32_t song_data_start = 0;
    uint16_t ticks_per_second = 0;
    uint32_t song_pos = 0;
    uint32_t delta_ticks = 0;
    uint8_t running_status = 0; // survives player_start on purpose
    uint8_t melodic_voices = 9;
    // The music data begins outside the loaded bytes: the player runs but plays nothing.
    bool no_music_data = false;

    std::array<uint8_t, 16> channel_program = {};
    std::array<uint8_t, 16> channel_bend = {};
    std::array<uint8_t, 9> voice_age = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<uint8_t, 9> voice_channel = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::array<uint8_t, 9> voice_program = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::array<uint8_t, 9> voice_note = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    pc::InterruptHandler saved_timer_vector = nullptr;
};
extern PlayerState player;

// song is the first byte of the loaded file and length the number of bytes loaded.
uint16_t player_start(const uint8_t* song, uint32_t length);
uint8_t player_stop();
void player_unhook();
void player_request_stop();
void player_set_fade(uint8_t level);
uint8_t player_status();
uint8_t player_active();
// The timer interrupt handler.
void player_tick();
// Reads a variable-length delta time at song_pos into delta_ticks. False when it runs past the
// loaded bytes (song_pos is then at the end).
bool read_delta();
