#include "game/autosave.h"

#include <cstdio>

#include "core/notice.h"
#include "core/state.h"
#include "core/texts.h"
#include "graphics/mouse.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "storage/progress.h"

AutosaveState autosave_state;

bool autosave_resume() {
    if (!pc::settings.autosave) return false;
    return progress_resume(game.player_name.data());
}

bool autosave() {
    if (!autosave_state.armed || !pc::settings.autosave) return true;
    const int32_t score = game.score;
    game.score = 0;
    const ProgressResult result = progress_store(game.player_name.data());
    game.score = score;
    if (result != ProgressResult::Failed) {
        autosave_state.failed = false;
        return true;
    }
    autosave_state.failed = true;
    std::snprintf(autosave_state.message.data(), autosave_state.message.size(),
                  "the progress of %s was not saved in %s: %s", game.player_name.data(),
                  PROGRESS_FILE, progress_error());
    std::fprintf(stderr, "quadrello: %s\n", autosave_state.message.data());
    notice_show(tr("FORTSCHRITT NICHT GESPEICHERT!"));
    return false;
}

void autosave_report_at_exit(bool wait) {
    if (!autosave_state.failed) return;
    pc::console_set_cursor(1, 1);
    pc::console_print(tr("FORTSCHRITT NICHT GESPEICHERT!"));
    pc::console_set_cursor(1, 3);
    pc::console_print(autosave_state.message.data());
    // A few seconds to read it; a key or a press ends them sooner. The press on ENDE may still
    // be held (or its quick release still kept for the game to see): only a press after the
    // buttons were seen up is the player's answer.
    constexpr int READ_MS = 5000, STEP_MS = 10;
    bool let_go = false;
    for (int waited_ms = 0; wait && waited_ms < READ_MS; waited_ms += STEP_MS) {
        const bool pressed = mouse_buttons() != 0;
        if (pc::key_waiting() || (pressed && let_go)) break;
        let_go = let_go || !pressed;
        pc::delay_ms(STEP_MS);
    }
}
