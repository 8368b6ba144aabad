#include "game/autosave.h"

#include "core/state.h"
#include "platform/settings/settings.h"
#include "storage/saved_game.h"

AutosaveState autosave_state;

void autosave() {
    if (!autosave_state.armed || !pc::settings.autosave) return;
    const int32_t score = game.score;
    game.score = 0;
    save_game(AUTOSAVE_FILE);
    game.score = score;
}
