#include "platform/settings/folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/machine/dos_names.h"

namespace pc {

const char* const DATA_FILE_NAMES[] = {
    "C_Z88.FNT",   "NRS0.MCP",    "NRS1.MCP",    "NRS2.MCP",    "PUZT000.MCP", "PUZT001.MCP",
    "PUZT002.MCP", "PUZT003.MCP", "PUZT004.MCP", "PUZT005.MCP", "PUZT006.MCP", "PUZK000.MCP",
    "PUZK001.MCP", "PUZK002.MCP", "PUZK003.MCP", "PUZK004.MCP", "PUZK005.MCP", "PUZK007.MCP",
    "PUZK008.MCP", "FILE.MCP",    "PUZ.001",     "PUZ.002",     "PUZ.003",     "PUZ000.CMF",
    "PUZ001.CMF",  "PUZ002.CMF",  "PUZ004.CMF",  "PUZ005.CMF",  "PUZ006.CMF",  "PUZ007.CMF",
};
const int DATA_FILE_COUNT = static_cast<int>(sizeof DATA_FILE_NAMES / sizeof DATA_FILE_NAMES[0]);

namespace {

// The folder's own name without ".." in it, for messages.
std::string tidy(const std::string& folder) {
    char real[PATH_MAX];
    return realpath(folder.c_str(), real) ? std::string(real) : folder;
}

// Whether folder holds name, spelt in any case.
bool holds(const std::string& folder, const char* name) {
    struct stat st {};
    if (stat((folder + "/" + name).c_str(), &st) == 0) return S_ISREG(st.st_mode);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        char upper[13];
        if (!dos_name_normalise(e->d_name, upper) || std::strcmp(upper, name) != 0) continue;
        found = stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (found) break;
    }
    closedir(dir);
    return found;
}

} // namespace

std::string find_data_folder(const std::string& exe, const std::string& installed_folder) {
    const size_t slash = exe.rfind('/');
    if (slash != std::string::npos) {
        const std::string bin = exe.substr(0, slash);
        for (const char* beside : {"/../data", "/../share/games/quadrello"}) {
            std::string c = bin;
            c += beside;
            if (holds(c, DATA_FILE_NAMES[0])) return tidy(c);
        }
    }
    if (!installed_folder.empty() && holds(installed_folder, DATA_FILE_NAMES[0]))
        return installed_folder;
    if (holds(".", DATA_FILE_NAMES[0])) return tidy(".");
    return {};
}

std::string player_folder_path() {
    if (const char* home = std::getenv("QUADRELLO_HOME"); home && home[0]) return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/quadrello";
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::string(home) + "/.local/share/quadrello";
    return {};
}

bool make_folders(const std::string& path) {
    if (path.empty()) return false;
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string dir = at == std::string::npos ? path : path.substr(0, at);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* missing_data_file(const std::string& folder) {
    for (int i = 0; i < DATA_FILE_COUNT; ++i)
        if (!holds(folder, DATA_FILE_NAMES[i])) return DATA_FILE_NAMES[i];
    return nullptr;
}

} // namespace pc
