// Placeholder until the highscore tables land.
#include "storage/highscores.h"

HighscoreState highscores;

void refresh_total_highscores() {}
