#include "sound/player.h"
uint8_t player_stop() { return 0; }
