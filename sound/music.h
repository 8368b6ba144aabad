// What the rest of the game sees of the music: play a song, keep it repeating, stop it, switch
// it off and on, and wait for milliseconds whether it plays or not. Main program only.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t MUSIC_BUFFER_SIZE = 50000;

// One whole CMF file, the last song read; restarts play it again from here.
extern std::array<uint8_t, MUSIC_BUFFER_SIZE> MusicBuffer;

struct MusicState {
    uint8_t music_error = 1; // the last player_start's result; not 0: nothing plays or restarts
    uint8_t music_unavailable = 0;
    uint8_t music_enabled = 0;
    uint8_t music_loaded = 1;
    uint8_t music_track = 0;
    uint8_t music_playing = 0;
    uint32_t music_length = 0; // bytes of MusicBuffer that the last load_song filled
};
extern MusicState music;

// Song 3 lives in "PUZ007.CMF"; there is no file numbered 003.
inline constexpr std::array<const char*, 7> SONG_FILES = {"PUZ000.CMF", "PUZ001.CMF", "PUZ002.CMF",
                                                          "PUZ007.CMF", "PUZ004.CMF", "PUZ005.CMF",
                                                          "PUZ006.CMF"};

uint8_t load_song(const char* file_name);
void music_play(uint8_t song);
void music_tick();
void music_stop(uint8_t step);
void music_toggle(uint8_t song);
void timed_delay(uint16_t ms);
