// The game in a real window with sound.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/entry.h"
#include "platform/comforts.h"
#include "platform/machine.h"
#include "platform/sdl_backend.h"

namespace {

// A null pointer counts as not English, and so does anything but exactly "en", such as "EN" or
// "de".
bool english(const char* language) {
    return language && std::strcmp(language, "en") == 0;
}

// QUADRELLO_LANG, then the command line: --lang de|en, --no-pause, --no-autosave.
bool read_options(int argc, char** argv) {
    pc::ComfortOptions& options = pc::comfort_options();
    // An unset variable leaves the default alone. It is read before the arguments, so --lang
    // overrides it.
    if (const char* language = std::getenv("QUADRELLO_LANG")) options.english = english(language);
    for (int i = 1; i < argc; ++i) {
        // The value is checked before ++i consumes it: "--lang fr" or a final "--lang" falls
        // through to the usage text.
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc &&
            (std::strcmp(argv[i + 1], "de") == 0 || std::strcmp(argv[i + 1], "en") == 0)) {
            options.english = english(argv[++i]);
        } else if (std::strcmp(argv[i], "--no-pause") == 0) {
            options.pause_when_unfocused = false;
        } else if (std::strcmp(argv[i], "--no-autosave") == 0) {
            options.autosave = false;
        } else {
            std::fprintf(stderr, "usage: quadrello [--lang de|en] [--no-pause] [--no-autosave]\n");
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The exit code is 2 for bad options and 1 when the backend does not start.
    if (!read_options(argc, argv)) return 2;
    if (!pc::sdl_backend_start()) return 1;
    run_game();
    pc::machine_exit();
}
