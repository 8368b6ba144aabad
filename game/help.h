// The help page that F1 brings up over any screen: how to play, the keys and the gamepad.
#pragma once

// Draws the page over the screen, waits for a key or a click and puts the screen back as it
// was. The game stands still meanwhile: it is called from inside the game's input call.
void show_help();
