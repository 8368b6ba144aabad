// The program entry: start-up in its fixed order, the main menu, and the way back to text mode.
#pragma once

// Runs the whole game on the installed backend; returns after the shutdown.
void run_game();
// Music stopped, timer restored, text mode: also what closing the window runs.
void game_shutdown();
