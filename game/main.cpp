// The game in a real window with sound.
#include <cstdio>

#include "game/entry.h"
#include "platform/machine.h"
#include "platform/player_folder.h"
#include "platform/sdl_backend.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
    const pc::CommandLine command = pc::settings_start(argc, argv);
    switch (command.action) {
    case pc::CommandAction::Help:
        std::fputs(pc::settings_help_text(), stdout);
        return 0;
    case pc::CommandAction::Version:
        std::printf("quadrello %s\n", QUADRELLO_VERSION);
        return 0;
    case pc::CommandAction::Error:
        std::fprintf(stderr, "quadrello: %s (see quadrello --help)\n", command.message.c_str());
        return 2;
    case pc::CommandAction::Run:
        break;
    }
    // The current directory is the player's folder: one game at a time writes there.
    if (!pc::folder_lock()) {
        pc::sdl_show_error(pc::FOLDER_TAKEN_TEXT);
        return 1;
    }
    pc::remove_stale_temp_files();
    if (!pc::sdl_backend_start()) return 1;
    run_game();
    pc::machine_exit();
}
