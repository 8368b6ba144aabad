// The game in a real window with sound.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/data_files.h"
#include "entry/entry.h"
#include "entry/pictures.h"
#include "platform/machine/machine.h"
#include "platform/machine/player_folder.h"
#include "platform/sdl/backend.h"
#include "platform/settings/folders.h"
#include "platform/settings/settings.h"
#include "storage/bundle.h"

namespace {

std::string own_path() {
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

// The data folder (read-only) and the player's folder (highscores, saved games). A missing
// file is said in one line and the game goes on without it, as it always has.
// QUADRELLO_DATA names another data folder, such as a pack of the player's own pictures, or
// a pack as one file (a bundle), which is unpacked once the player's folder is held.
struct Chosen {
    std::string data, player, bundle;
};

Chosen choose_folders() {
    Chosen c;
    const char* chosen = std::getenv("QUADRELLO_DATA");
    struct stat st {};
    if (chosen && chosen[0] && stat(chosen, &st) == 0 && S_ISREG(st.st_mode)) {
        c.bundle = chosen;
        chosen = nullptr;
    }
    const std::string data =
        chosen && chosen[0]
            ? std::string(chosen)
            : pc::find_data_folder(own_path(), QUADRELLO_INSTALLED_DATA, data_files::MARKER_FILE);
    c.data = data;
    if (data.empty()) {
        std::fprintf(stderr,
                     "QUADRELLO: the game's data files (C_Z88.FNT and the rest) are neither beside "
                     "the program nor in %s; reinstall the game, or start it with ./play.sh in "
                     "its source folder, which builds them\n",
                     QUADRELLO_INSTALLED_DATA);
    } else if (const char* missing = pc::missing_data_file(data, data_files::DATA_FILE_NAMES)) {
        std::fprintf(stderr,
                     "QUADRELLO: the data file %s is missing from %s; reinstall the game, or "
                     "start it with ./play.sh in its source folder, which builds it\n",
                     missing, data.c_str());
    }
    const std::string player = pc::player_folder_path();
    if (player.empty() || !pc::make_folders(player)) {
        std::fprintf(stderr,
                     "QUADRELLO: there is no folder for highscores and saved games (%s); set "
                     "XDG_DATA_HOME or HOME to a writable place to keep them\n",
                     player.empty() ? "neither XDG_DATA_HOME nor HOME is set" : player.c_str());
        pc::files_use_folders(data.c_str(), nullptr);
        return c;
    }
    c.player = player;
    pc::files_use_folders(data.c_str(), player.c_str());
    return c;
}

} // namespace

int main(int argc, char** argv) {
    const pc::CommandLine command = pc::settings_start(argc, argv);
    switch (command.action) {
    case pc::CommandAction::Help: std::fputs(pc::settings_help_text(), stdout); return 0;
    case pc::CommandAction::Version: std::printf("quadrello %s\n", QUADRELLO_VERSION); return 0;
    case pc::CommandAction::Error:
        std::fprintf(stderr, "quadrello: %s (see quadrello --help)\n", command.message.c_str());
        return 2;
    case pc::CommandAction::Run: break;
    }
    const std::string pictures = command.my_pictures ? desktop_pictures_folder() : command.pictures;
    if (command.my_pictures || !pictures.empty()) {
        std::string error;
        if (pictures.empty()) error = "there is no pictures folder (HOME is not set)";
        if (!error.empty() || !prepare_pictures(pictures, own_path(), error)) {
            pc::sdl_show_error(error.c_str());
            return 1;
        }
    }
    const Chosen folders = choose_folders();
    // One game at a time writes into the player's folder.
    if (!pc::folder_lock()) {
        pc::sdl_show_error(pc::FOLDER_TAKEN_TEXT);
        return 1;
    }
    if (!folders.bundle.empty()) {
        std::string played, error;
        if (!bundle::open_for_play(folders.bundle, folders.data, folders.player, played, error)) {
            pc::sdl_show_error(error.c_str());
            return 1;
        }
        pc::files_use_folders(played.c_str(), folders.player.c_str());
    }
    pc::remove_stale_temp_files();
    // sdl_backend_start has said on stderr why it could not open the window.
    if (!pc::sdl_backend_start()) return 1;
    run_game();
    pc::machine_exit();
}
