// The main menu, the hub of the game. Returns only for the quit field.
#pragma once

void run_menu();
