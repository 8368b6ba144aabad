// DOS files on Unix directories: 8.3 names matched case-insensitively, directory search by
// mask, and writes that replace their file only once all the data is on the disk. A name the
// data folder holds is read from there (an installed game's data stays read-only); every
// other name lives in the player's folder, the only one written.
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/backend.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/files_detail.h"
#include "platform/settings/folders.h"

namespace pc {
namespace {

constexpr int MAX_OPEN_FILES = 8;
constexpr int MAX_FOUND = 512;

struct OpenFile {
    int fd = -1;
    bool writing = false;
    bool failed = false;      // a write went wrong: the old file must stay
    char final_name[13] = {}; // the name the data replaces on close
    char temp_name[40] = {};
};

struct FileState {
    std::array<OpenFile, MAX_OPEN_FILES> files{};
    std::array<std::array<char, 13>, MAX_FOUND> found{};
    int found_count = 0;
    int found_next = 0;
    int last_error = 0;
    bool fail_reads = false;  // tests: every read fails as on a bad disk
    bool fail_writes = false; // tests: every write fails as on a full disk
};

FileState state;

void note_error() { state.last_error = errno; }

// The two folders as open directories. Not part of FileState: they are chosen once for the
// process, like a working directory, and outlive files_close_all.
struct Folders {
    int data = -1;         // -1: no separate data folder
    int player = AT_FDCWD; // -1: nowhere to keep the player's files
};
Folders folders;

// The actual directory entry for an 8.3 name in one folder, matched without regard to case.
// The exact upper-case name wins over other spellings.
bool resolve_in(int dir_fd, const char* upper, char out[13]) {
    if (dir_fd == -1) return false;
    struct stat st {};
    if (fstatat(dir_fd, upper, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        std::memcpy(out, upper, 13);
        return S_ISREG(st.st_mode);
    }
    const int list_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return false;
    DIR* dir = fdopendir(list_fd);
    if (!dir) {
        close(list_fd);
        return false;
    }
    bool found = false;
    while (dirent* e = readdir(dir)) {
        char candidate[13];
        if (!dos_name_normalise(e->d_name, candidate)) continue;
        if (std::strcmp(candidate, upper) != 0) continue;
        if (fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The entry's own spelling: it normalised to a valid 8.3 name, so it fits.
        std::memcpy(out, e->d_name, std::strlen(e->d_name) + 1);
        found = true;
        break;
    }
    closedir(dir);
    return found;
}

// Where a name is read from: the data folder when it holds the name, else the player's.
bool resolve(const char* name, char out[13], int& dir_fd) {
    char upper[13];
    if (!dos_name_normalise(name, upper)) return false;
    if (resolve_in(folders.data, upper, out)) {
        dir_fd = folders.data;
        return true;
    }
    dir_fd = folders.player;
    return resolve_in(folders.player, upper, out);
}

int free_slot() {
    for (int i = 0; i < MAX_OPEN_FILES; ++i)
        if (state.files[static_cast<size_t>(i)].fd < 0) return i;
    return -1;
}

OpenFile* get(FileHandle h) {
    if (h < 0 || h >= MAX_OPEN_FILES) return nullptr;
    OpenFile& f = state.files[static_cast<size_t>(h)];
    return f.fd >= 0 ? &f : nullptr;
}

} // namespace

FileHandle file_open_read(const char* name) {
    char real[13];
    int dir_fd = -1;
    if (!resolve(name, real, dir_fd)) return NO_FILE;
    const int slot = free_slot();
    if (slot < 0) return NO_FILE;
    const int fd = openat(dir_fd, real, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        note_error();
        return NO_FILE;
    }
    state.files[static_cast<size_t>(slot)] = OpenFile{};
    state.files[static_cast<size_t>(slot)].fd = fd;
    return slot;
}

FileHandle file_create(const char* name) {
    char upper[13];
    if (!dos_name_normalise(name, upper)) return NO_FILE;
    // The data's names are read-only: a copy in the player's folder would never be read.
    char in_data[13];
    if (folders.player == -1 || resolve_in(folders.data, upper, in_data)) return NO_FILE;
    const int slot = free_slot();
    if (slot < 0) return NO_FILE;
    OpenFile f{};
    std::memcpy(f.final_name, upper, 13);
    // A dot file: the directory search never lists it, and a crash leaves only this behind.
    std::snprintf(f.temp_name, sizeof f.temp_name, ".%s.%d.tmp", upper, static_cast<int>(getpid()));
    f.fd = openat(folders.player, f.temp_name,
                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (f.fd < 0) {
        note_error();
        return NO_FILE;
    }
    f.writing = true;
    state.files[static_cast<size_t>(slot)] = f;
    return slot;
}

uint32_t file_read(FileHandle h, void* buffer, uint32_t count) {
    OpenFile* f = get(h);
    if (!f || f->writing) return 0;
    uint32_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (state.fail_reads && count > 0) {
        errno = EIO;
        note_error();
        f->failed = true;
        return 0;
    }
    while (done < count) {
        const ssize_t n = read(f->fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            note_error();
            f->failed = true;
        }
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t file_write(FileHandle h, const void* buffer, uint32_t count) {
    OpenFile* f = get(h);
    if (!f || !f->writing) return 0;
    uint32_t done = 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (state.fail_writes && count > 0) {
        errno = ENOSPC;
        note_error();
        f->failed = true;
        return 0;
    }
    while (done < count) {
        const ssize_t n = write(f->fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) note_error();
            f->failed = true;
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    return done;
}

bool file_seek(FileHandle h, uint32_t position) {
    OpenFile* f = get(h);
    if (!f) return false;
    return lseek(f->fd, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int32_t file_length(FileHandle h) {
    OpenFile* f = get(h);
    if (!f) return -1;
    struct stat st {};
    if (fstat(f->fd, &st) != 0 || st.st_size > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(st.st_size);
}

bool file_close(FileHandle h) {
    OpenFile* f = get(h);
    if (!f) return false;
    bool ok = true;
    if (f->writing) {
        // A failed write has noted its error already; each later step notes its own.
        ok = !f->failed;
        if (ok && fsync(f->fd) != 0) {
            note_error();
            ok = false;
        }
        if (close(f->fd) != 0 && ok) {
            note_error();
            ok = false;
        }
        if (ok && renameat(folders.player, f->temp_name, folders.player, f->final_name) != 0) {
            note_error();
            ok = false;
        }
        if (ok) {
            // Make the rename itself durable.
            const int dir = openat(folders.player, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                fsync(dir);
                close(dir);
            }
            if (Backend* b = backend()) b->file_written(f->final_name);
        } else {
            unlinkat(folders.player, f->temp_name, 0);
        }
    } else {
        close(f->fd);
    }
    *f = OpenFile{};
    return ok;
}

bool file_exists(const char* name) {
    char real[13];
    int dir_fd = -1;
    return resolve(name, real, dir_fd);
}

bool file_failed(FileHandle h) {
    const OpenFile* f = get(h);
    return f && f->failed;
}

const char* file_error_text() {
    return state.last_error ? std::strerror(state.last_error) : "no error";
}

void files_fail_reads(bool fail) { state.fail_reads = fail; }
void files_fail_writes(bool fail) { state.fail_writes = fail; }

bool find_first(const char* mask, char name[13]) {
    state.found_count = 0;
    state.found_next = 0;
    // Only the player's folder: saved games are the player's files.
    if (folders.player == -1) return false;
    const int list_fd = openat(folders.player, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return false;
    DIR* dir = fdopendir(list_fd);
    if (!dir) {
        close(list_fd);
        return false;
    }
    while (dirent* e = readdir(dir)) {
        char upper[13];
        if (!dos_name_normalise(e->d_name, upper)) continue;
        if (!dos_mask_match(mask, upper)) continue;
        struct stat st {};
        if (fstatat(folders.player, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        // Keep the list sorted; past the table's end only smaller names get in.
        int at = state.found_count;
        while (at > 0 && std::strcmp(state.found[static_cast<size_t>(at - 1)].data(), upper) > 0)
            --at;
        if (at > 0 && std::strcmp(state.found[static_cast<size_t>(at - 1)].data(), upper) == 0)
            continue; // two spellings of one name: list it once
        if (at >= MAX_FOUND) continue;
        const int last = state.found_count < MAX_FOUND ? state.found_count : MAX_FOUND - 1;
        for (int i = last; i > at; --i)
            state.found[static_cast<size_t>(i)] = state.found[static_cast<size_t>(i - 1)];
        std::memcpy(state.found[static_cast<size_t>(at)].data(), upper, 13);
        if (state.found_count < MAX_FOUND) ++state.found_count;
    }
    closedir(dir);
    return find_next(name);
}

bool find_next(char name[13]) {
    if (state.found_next >= state.found_count) return false;
    std::memcpy(name, state.found[static_cast<size_t>(state.found_next++)].data(), 13);
    return true;
}

void files_close_all() {
    for (int i = 0; i < MAX_OPEN_FILES; ++i) file_close(i);
    state = FileState{};
}

namespace {

void close_folder(int& fd, int closed_value) {
    if (fd >= 0) close(fd);
    fd = closed_value;
}

bool same_directory(int a, int b) {
    struct stat sa {
    }, sb{};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

bool files_use_folders(const char* data_folder, const char* player_folder) {
    close_folder(folders.data, -1);
    close_folder(folders.player, AT_FDCWD);
    bool ok = true;
    if (data_folder && data_folder[0]) {
        folders.data = open(data_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = folders.data >= 0;
    }
    if (player_folder && player_folder[0]) {
        folders.player = open(player_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && folders.player >= 0;
    } else if (!player_folder) {
        folders.player = -1;
    }
    // One folder for both is the old arrangement: no need to look twice.
    const int player = folders.player == AT_FDCWD ? AT_FDCWD : folders.player;
    if (folders.data >= 0 && player != -1) {
        const int here =
            player == AT_FDCWD ? open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : player;
        if (here >= 0 && same_directory(folders.data, here)) close_folder(folders.data, -1);
        if (here >= 0 && here != player) close(here);
    }
    return ok;
}

int machine_detail::player_folder_fd() { return folders.player; }

} // namespace pc
