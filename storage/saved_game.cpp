// Placeholder until the saved games land.
#include "storage/saved_game.h"

void save_game(const char*) {}
void load_game(const char*) {}
