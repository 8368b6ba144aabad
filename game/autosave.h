// The progress of the session written as a saved game of its own, so that LADEN resumes where
// the last session ended.
#pragma once

inline constexpr const char* AUTOSAVE_FILE = "AUTOSAVE.PGS";

struct AutosaveState {
    // Set once the game has its first state (after the intro): before it there is nothing of
    // this session worth keeping, and the last session's file stays.
    bool armed = false;
};
extern AutosaveState autosave_state;

// Writes AUTOSAVE.PGS through save_game when the autosave is on and armed. A puzzle still in
// play is not part of the progress: its running score is written as 0, as the menu saves it.
void autosave();
