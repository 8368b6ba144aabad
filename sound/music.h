// What the game sees of the music. (Placeholder until the music lands: pauses still last.)
#pragma once

#include <cstdint>

struct MusicState {
    uint8_t music_error = 1;
    uint8_t music_unavailable = 0;
    uint8_t music_enabled = 0;
    uint8_t music_loaded = 1;
    uint8_t music_track = 0;
    uint8_t music_playing = 0;
};
extern MusicState music;

void music_play(uint8_t song);
void music_tick();
void music_stop(uint8_t step);
void music_toggle(uint8_t song);
void timed_delay(uint16_t ms);
