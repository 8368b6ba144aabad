// The progress of the session kept under the player's name (storage/progress.h), so that the
// next start with the same name goes on where this one ended. Nothing of it is a saved game of
// the file dialog.
#pragma once

#include <array>

struct AutosaveState {
    // Set once the game has its first state (after the intro): before it there is nothing of
    // this session worth keeping, and what the name had stays.
    bool armed = false;
    // The last write failed: said on the terminal at once, on screen, and again at the end.
    bool failed = false;
    std::array<char, 120> message{};
};
extern AutosaveState autosave_state;

// After the name entry: the name's stored progress replaces the fresh game's, when the autosave
// is on and there is some. True when it did.
bool autosave_resume();
// Stores the progress under the player's name when the autosave is on and armed. A puzzle still
// in play is not part of the progress: its running score is written as 0, as the menu saves it.
// False when the write failed (the old file stays; the player is told).
bool autosave();
// At the very end, in text mode: a failed autosave said once more where the player looks; with
// wait (ENDE), a moment to read it that any key or press ends. A closed window or a signal ends
// at once.
void autosave_report_at_exit(bool wait);
