// Placeholder screens until the intro and the other screens land.
#include "game/screens.h"

#include "game/state.h"

void run_intro() { copy_string(game.player_name.data(), PLAYER_NAME_SIZE, "SPIELER"); }
void show_solved_gallery() {}
uint8_t confirm_new_game() { return 0; }
void block_reveal(int16_t) {}
