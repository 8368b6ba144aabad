#pragma once
#include <cstdint>
// Placeholder until the music lands.
uint8_t player_stop();
