/*
 * Turns the path of the player's own pictures into two environment variables that main's folder
 * choice goes by afterwards, and finds the desktop's pictures folder for a caller that has no
 * path. A folder of pictures is first made into a pack by quadrello-pack, run as a child process,
 * while a regular file is handed on as it is. Either way the path gets a player's folder named
 * after its last part and its checksum. The variables are set last, so a failure leaves the
 * environment as it was.
 */
#include "entry/pictures.h"

#include "platform/settings/folders.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// POSIX cksum of a text, as `printf %s TEXT | cksum` prints it.
uint32_t posix_cksum(const std::string& text) {
    uint32_t crc = 0;
    // Each byte enters at the top of the register and is worked off highest bit first.
    auto feed = [&](uint8_t b) {
        crc ^= uint32_t(b) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    };
    for (const char c : text) feed(static_cast<uint8_t>(c));
    // The length follows the text, lowest byte first and without leading zeros: 300 is 0x12C, so
    // 0x2C and then 0x01 are fed. An empty text feeds nothing and gives 4294967295.
    for (size_t n = text.size(); n != 0; n >>= 8) feed(static_cast<uint8_t>(n & 0xFFu));
    return ~crc;
}

// Runs quadrello-pack; its messages go on to our standard error and the last line is kept for
// the player. Returns the exit status, or -1 with errno when it could not be started.
int run_pack_tool(const std::string& tool, const std::vector<std::string>& args,
                  std::string& last_line) {
    // The pointers borrow from tool and args, which outlive the spawn; the null ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    pid_t pid = 0;
    const bool by_path = tool.find('/') == std::string::npos;
    const int rc = by_path
                       ? posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must be closed before the read loop: while it is open, read never
    // reports the end, and the loop would hang after the tool has finished.
    close(pipe_fds[1]);
    if (rc != 0) {
        close(pipe_fds[0]);
        // The spawn calls return their error instead of setting errno. It is stored after close,
        // which could overwrite it.
        errno = rc;
        return -1;
    }
    std::string said;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(pipe_fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        (void)!write(STDERR_FILENO, buf, size_t(n));
        said.append(buf, size_t(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    while (!said.empty() && said.back() == '\n') said.pop_back();
    // The trailing newlines are gone by now, so the last break found stands before the last line
    // that says something.
    const size_t nl = said.rfind('\n');
    last_line = nl == std::string::npos ? said : said.substr(nl + 1);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Ended by a signal: a nonzero status, so the caller takes it for a failure.
    return 128;
}

} // namespace

bool prepare_pictures(const std::string& path, const std::string& own_exe, std::string& error) {
    std::error_code ec;
    // The checksum below is taken of this path, so a relative and an absolute spelling must come
    // out alike. Links are not resolved: the same folder reached through a link gets a player's
    // folder of its own.
    fs::path full = fs::absolute(path, ec).lexically_normal();
    if (!full.has_filename()) full = full.parent_path(); // "Holiday/" is the folder Holiday
    struct stat st {};
    if (ec || stat(full.c_str(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) {
        error = path + ": no such folder or file";
        return false;
    }
    const std::string base = pc::player_folder_path();
    if (base.empty()) {
        error =
            "there is no folder for the pack's highscores (neither XDG_DATA_HOME nor HOME is set)";
        return false;
    }
    std::string name = full.filename().string();
    for (char& c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    // "My Pics" and "My+Pics" both become My_Pics; the checksum of the whole path keeps them
    // apart, as it does two folders of the same name in different places.
    const std::string player =
        base + "/packs/" + name + "-" + std::to_string(posix_cksum(full.string()));
    if (!pc::make_folders(player)) {
        error = "cannot make the pack's folder " + player;
        return false;
    }
    std::string data = full.string();
    if (S_ISDIR(st.st_mode)) {
        // quadrello-pack beside the program (as installed, or in the build), else on the PATH.
        const fs::path beside = fs::path(own_exe).parent_path() / "quadrello-pack";
        const std::string tool =
            access(beside.c_str(), X_OK) == 0 ? beside.string() : "quadrello-pack";
        data = player + "/data";
        std::string said;
        const int status =
            run_pack_tool(tool,
                          {"--out", data, "--home", player, "--order", "difficulty", "--if-changed",
                           "--preview", player + "/puzzles.png", full.string()},
                          said);
        if (status < 0) {
            error = errno == ENOENT
                        ? "to play your own pictures, install quadrello-pack (the "
                          "package of that name): it makes them into a pack"
                        : std::string("quadrello-pack cannot start: ") + std::strerror(errno);
            return false;
        }
        if (status != 0) {
            error = "your pictures in " + full.string() + " could not be made into a pack: " + said;
            return false;
        }
    }
    // An inherited value is overwritten, so the path asked for wins. This has to happen before
    // choose_folders reads QUADRELLO_DATA.
    setenv("QUADRELLO_DATA", data.c_str(), 1);
    setenv("QUADRELLO_HOME", player.c_str(), 1);
    return true;
}

std::string desktop_pictures_folder() {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as if it were not set.
    const std::string dirs =
        (config && config[0] == '/' ? std::string(config) : std::string(home) + "/.config") +
        "/user-dirs.dirs";
    // Lines as xdg-user-dirs writes them: XDG_PICTURES_DIR="$HOME/Bilder".
    std::ifstream in(dirs);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The size test drops a line whose only quote is the opening one; the length taken below
        // would wrap under zero there.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With HOME=/home/x, $HOME/Bilder becomes /home/x/Bilder. A value that is still not
        // absolute is passed over and the search goes on; a missing file simply ends it.
        if (value.rfind("$HOME", 0) == 0) value = std::string(home) + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return std::string(home) + "/Pictures";
}
