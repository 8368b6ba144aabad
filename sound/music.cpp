#include "sound/music.h"

#include "platform/machine.h"

MusicState music;

void music_play(uint8_t song) { music.music_track = song; }
void music_tick() {}
void music_stop(uint8_t) {}
void music_toggle(uint8_t) {}
void timed_delay(uint16_t ms) { pc::delay_ms(ms); }
