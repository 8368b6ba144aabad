// One puzzle from the start field of the menu to its end.
#pragma once

void play_puzzle();
