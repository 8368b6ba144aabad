// DOS files on a Unix directory: 8.3 names matched case-insensitively, directory search by
// mask, and writes that replace their file only once all the data is on the disk.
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

#include "platform/backend.h"
#include "platform/dos_names.h"
#include "platform/player_folder.h"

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
    bool fail_reads = false; // tests: every read fails as on a bad disk
};

FileState state;
int folder_lock_fd = -1;

void note_error() {
    state.last_error = errno;
}

// The actual directory entry for an 8.3 name, matched without regard to case. The exact
// upper-case name wins over other spellings.
bool resolve(const char* name, char out[13]) {
    char upper[13];
    if (!dos_name_normalise(name, upper)) return false;
    struct stat st {};
    if (lstat(upper, &st) == 0) {
        std::memcpy(out, upper, 13);
        return S_ISREG(st.st_mode);
    }
    DIR* dir = opendir(".");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        char candidate[13];
        if (!dos_name_normalise(e->d_name, candidate)) continue;
        if (std::strcmp(candidate, upper) != 0) continue;
        if (lstat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // The entry's own spelling: it normalised to a valid 8.3 name, so it fits.
        std::memcpy(out, e->d_name, std::strlen(e->d_name) + 1);
        found = true;
        break;
    }
    closedir(dir);
    return found;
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
    if (!resolve(name, real)) return NO_FILE;
    const int slot = free_slot();
    if (slot < 0) return NO_FILE;
    const int fd = open(real, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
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
    const int slot = free_slot();
    if (slot < 0) return NO_FILE;
    OpenFile f{};
    std::memcpy(f.final_name, upper, 13);
    // A dot file: the directory search never lists it, and a crash leaves only this behind.
    std::snprintf(f.temp_name, sizeof f.temp_name, ".%s.%d.tmp", upper, static_cast<int>(getpid()));
    f.fd = open(f.temp_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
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

void file_close(FileHandle h) {
    OpenFile* f = get(h);
    if (!f) return;
    if (f->writing) {
        bool ok = !f->failed && fsync(f->fd) == 0;
        ok = close(f->fd) == 0 && ok;
        if (ok && rename(f->temp_name, f->final_name) == 0) {
            // Make the rename itself durable.
            const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                fsync(dir);
                close(dir);
            }
        } else {
            unlink(f->temp_name);
        }
    } else {
        close(f->fd);
    }
    *f = OpenFile{};
}

bool file_exists(const char* name) {
    char real[13];
    return resolve(name, real);
}

bool file_failed(FileHandle h) {
    const OpenFile* f = get(h);
    return f && f->failed;
}

const char* file_error_text() {
    return state.last_error ? std::strerror(state.last_error) : "no error";
}

void files_fail_reads(bool fail) {
    state.fail_reads = fail;
}

bool find_first(const char* mask, char name[13]) {
    state.found_count = 0;
    state.found_next = 0;
    DIR* dir = opendir(".");
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
        char upper[13];
        if (!dos_name_normalise(e->d_name, upper)) continue;
        if (!dos_mask_match(mask, upper)) continue;
        struct stat st {};
        if (lstat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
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
    for (int i = 0; i < MAX_OPEN_FILES; ++i)
        file_close(i);
    state = FileState{};
}

// ---- The player's folder ------------------------------------------------------------------------

bool folder_lock() {
    if (folder_lock_fd >= 0) return true;
    const int fd = open(FOLDER_LOCK_NAME, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder where no lock file can be made cannot take the game's files either: nothing
    // there can be lost, so the game may run.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        // Only a lock held elsewhere refuses; a file system without locks lets the game run.
        return !held;
    }
    folder_lock_fd = fd;
    return true;
}

void folder_unlock() {
    if (folder_lock_fd < 0) return;
    close(folder_lock_fd);
    folder_lock_fd = -1;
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
    DIR* dir = opendir(".");
    if (!dir) return 0;
    int removed = 0;
    while (dirent* e = readdir(dir)) {
        if (!is_stale_temp_name(e->d_name)) continue;
        struct stat st {};
        if (lstat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (unlink(e->d_name) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

} // namespace pc
