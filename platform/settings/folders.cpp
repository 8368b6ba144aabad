/*
 * Finds the folders for the game's data and the player's files by trying candidates in a fixed
 * order, and makes folders where needed. A data folder counts when it holds a marker file as a
 * regular file, whatever the case of its name. An empty string means that no folder was found.
 */
#include "platform/settings/folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/machine/dos_names.h"

namespace pc {

namespace {

// The folder's own name without ".." in it, for messages.
std::string tidy(const std::string& folder) {
    char real[PATH_MAX];
    return realpath(folder.c_str(), real) ? std::string(real) : folder;
}

// Whether folder holds name, spelt in any case.
bool holds(const std::string& folder, const char* name) {
    struct stat st {};
    // The exact spelling needs no listing of the folder. If it exists but is not a regular file,
    // the answer is no without looking at other spellings.
    if (stat((folder + "/" + name).c_str(), &st) == 0) return S_ISREG(st.st_mode);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        char upper[13];
        // The comparison is exact, so name must itself be in the form dos_name_normalise writes.
        if (!dos_name_normalise(e->d_name, upper) || std::strcmp(upper, name) != 0) continue;
        found = stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (found) break;
    }
    closedir(dir);
    return found;
}

} // namespace

std::string find_data_folder(const std::string& exe, const std::string& installed_folder,
                             const char* marker_file) {
    const size_t slash = exe.rfind('/');
    if (slash != std::string::npos) {
        const std::string bin = exe.substr(0, slash);
        // For a program at /usr/bin/quadrello the second candidate is
        // /usr/bin/../share/games/quadrello, which tidy turns into /usr/share/games/quadrello.
        for (const char* beside : {"/../data", "/../share/games/quadrello"}) {
            std::string c = bin;
            c += beside;
            if (holds(c, marker_file)) return tidy(c);
        }
    }
    if (!installed_folder.empty() && holds(installed_folder, marker_file)) return installed_folder;
    if (holds(".", marker_file)) return tidy(".");
    return {};
}

std::string player_folder_path() {
    if (const char* home = std::getenv("QUADRELLO_HOME"); home && home[0]) return home;
    // A relative XDG_DATA_HOME is passed over and HOME is tried next.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/quadrello";
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::string(home) + "/.local/share/quadrello";
    return {};
}

bool make_folders(const std::string& path) {
    if (path.empty()) return false;
    // The search starts at 1 so that a leading slash does not give an empty name: /a/b makes /a,
    // then /a/b.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string dir = at == std::string::npos ? path : path.substr(0, at);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st {};
    // mkdir also reports EEXIST for a plain file, so the last step checks that the path really is
    // a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* missing_data_file(const std::string& folder, std::span<const char* const> names) {
    for (const char* name : names)
        if (!holds(folder, name)) return name;
    return nullptr;
}

} // namespace pc
