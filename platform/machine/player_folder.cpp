// The player's folder: the lock that keeps a second game out, and the temporary files of writes
// that were cut off.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/dos_names.h"
#include "platform/machine/files_detail.h"
#include "platform/machine/player_folder.h"

namespace pc {

using machine_detail::player_folder_fd;

namespace {
int folder_lock_fd = -1;
int folder_dir_lock_fd = -1;

// Takes the lock on fd; false (and fd closed) when another game holds it. A file system
// without locks lets the game run.
bool take_lock(int fd, int& keep) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return !held;
    }
    keep = fd;
    return true;
}
} // namespace

bool folder_lock() {
    if (folder_lock_fd >= 0 || folder_dir_lock_fd >= 0) return true;
    const int player = player_folder_fd();
    // Nowhere to write: nothing there can be lost, so the game may run.
    if (player == -1) return true;
    // The folder itself is locked first: no name planted in it (a folder or a dangling link
    // called .quadrello.lock) can turn that lock off.
    const int dir = openat(player, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0 && !take_lock(dir, folder_dir_lock_fd)) return false;
    // The lock file too, which is what earlier versions of the game look at.
    const int fd =
        openat(player, FOLDER_LOCK_NAME, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder where no lock file can be made cannot take the game's files either.
    if (fd < 0) return true;
    if (!take_lock(fd, folder_lock_fd)) {
        folder_unlock();
        return false;
    }
    return true;
}

void folder_unlock() {
    if (folder_lock_fd >= 0) close(folder_lock_fd);
    if (folder_dir_lock_fd >= 0) close(folder_dir_lock_fd);
    folder_lock_fd = folder_dir_lock_fd = -1;
}

bool is_stale_temp_name(const char* name) {
    // "." + an upper-case 8.3 name + "." + the writer's process id + ".tmp", as file_create
    // names them; nothing else is ours.
    if (name[0] != '.') return false;
    const size_t length = std::strlen(name);
    if (length < 7 || std::strcmp(name + length - 4, ".tmp") != 0) return false;
    size_t digits_start = length - 4;
    while (digits_start > 1 && std::isdigit(static_cast<unsigned char>(name[digits_start - 1])))
        --digits_start;
    const size_t digits = length - 4 - digits_start;
    if (digits == 0 || digits > 10 || name[digits_start - 1] != '.') return false;
    const size_t dos_length = digits_start - 2;
    if (dos_length == 0 || dos_length > 12) return false;
    char dos[13] = {};
    std::memcpy(dos, name + 1, dos_length);
    char upper[13];
    return dos_name_normalise(dos, upper) && std::strcmp(dos, upper) == 0;
}

int remove_stale_temp_files() {
    const int player = player_folder_fd();
    if (player == -1) return 0;
    const int dir_fd =
        player == AT_FDCWD ? open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : dup(player);
    if (dir_fd < 0) return 0;
    DIR* dir = fdopendir(dir_fd);
    if (!dir) {
        close(dir_fd);
        return 0;
    }
    int removed = 0;
    while (dirent* e = readdir(dir)) {
        if (!is_stale_temp_name(e->d_name)) continue;
        struct stat st {};
        if (fstatat(player, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (unlinkat(player, e->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

} // namespace pc
