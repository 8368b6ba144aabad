/*
 * Packs a set of named files into one checksummed container, takes it apart again, and turns it
 * into a playable data folder or a sheet of thumbnails. The format code works on memory alone:
 * encode lays out header, table, files and a closing checksum, and decode accepts only that exact
 * layout. On the way to play, open_for_play reads and decodes the file before unpack touches the
 * disk. Then unpack builds a full folder under a temporary name, syncs it and renames it to its
 * destination. Failures come back as false with a sentence fragment in error, to which
 * open_for_play adds the file name.
 */
#include "storage/bundle.h"

#include "core/data_files.h"
#include "platform/machine/le_bytes.h"
#include "platform/settings/folders.h"
#include "storage/archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace bundle {

namespace {

// One permitted file name with its limits. For archives decode demands the exact size that records
// implies, so max_size alone decides only for the other files.
struct Allowed {
    const char* name;
    size_t max_size;
    int records; // an archive's record count, 0 for other files
};
// A picture compressed at its worst is about twice its pixels.
constexpr size_t PICTURE_MAX = 200'000;
// PUZ.001 has 19 records because puzzles 1 to 19 use it, so its size is 1 + 19 * 64768 = 1230593
// bytes. All eleven files at their largest come to about 4.06 million bytes, which fits within
// MAX_SIZE.
constexpr Allowed ALLOWED[] = {
    {"PUZ.001", 1 + 19 * size_t(ARCHIVE_RECORD_SIZE), 19},
    {"PUZ.002", 1 + 20 * size_t(ARCHIVE_RECORD_SIZE), 20},
    {"PUZ.003", 1 + 1 * size_t(ARCHIVE_RECORD_SIZE), 1},
    {"PUZT000.MCP", PICTURE_MAX, 0},
    {"PUZT001.MCP", PICTURE_MAX, 0},
    {"PUZT002.MCP", PICTURE_MAX, 0},
    {"PUZT003.MCP", PICTURE_MAX, 0},
    {"PUZT004.MCP", PICTURE_MAX, 0},
    {"PUZT005.MCP", PICTURE_MAX, 0},
    {"PUZT006.MCP", PICTURE_MAX, 0},
    {RECORD, 64 * 1024, 0},
};
// Every bundle has these; the intro pictures only come with a pack of seven or more.
constexpr const char* REQUIRED[] = {"PUZ.001", "PUZ.002", "PUZ.003", RECORD};

// Matches the whole name and its case exactly. The pointer leads into the constant table, so it
// stays valid, and null means the name is not permitted.
const Allowed* find_allowed(const std::string& name) {
    for (const Allowed& a : ALLOWED)
        if (name == a.name) return &a;
    return nullptr;
}

// The common reflected CRC-32, with start value and final inversion of all ones, so empty input
// gives 0. The table is built once, on the first call.
uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // The subtraction turns the low bit into a mask of all ones or all zeros, so the
            // polynomial is mixed in only when the bit shifted out was 1.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// Reads a regular file of at most limit bytes. The error text is a fragment such as "is not a
// file", and the caller puts the name before it.
bool read_whole(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The type and size are asked of the open descriptor, not the path, so they describe the same
    // file that is then read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "is not a file";
        return false;
    }
    if (uint64_t(st.st_size) > limit) {
        close(fd);
        error = "is too large to be a picture pack";
        return false;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // An end of file before the expected size also stops the loop; the comparison of got with
        // out.size() then reports it.
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    if (got != out.size()) {
        error = "cannot be read whole";
        return false;
    }
    return true;
}

// O_EXCL makes this fail if the file already exists. A failed write leaves a partial file behind,
// which unpack clears by removing the whole work folder.
bool write_synced(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool ok = done == bytes.size() && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when the write
    // failed, and its own error counts too.
    return close(fd) == 0 && ok;
}

// Syncing a file does not by itself make its directory entry durable, so the folder is synced as
// well. Errors are ignored: this is a best effort.
void sync_dir(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder of data files only (made by unpack): its files, then itself.
void remove_data_folder(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        // The names are gathered before anything is unlinked, so the folder does not change while
        // it is being listed.
        std::vector<std::string> names;
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        }
        closedir(d);
        for (const std::string& n : names) unlink((dir + "/" + n).c_str());
    }
    rmdir(dir.c_str());
}

} // namespace

bool allowed_name(const std::string& name, size_t& max_size) {
    const Allowed* a = find_allowed(name);
    if (!a) return false;
    max_size = a->max_size;
    return true;
}

// The E goes before the first dot, or at the end when there is no dot.
std::string english_twin(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return name + "E";
    return name.substr(0, dot) + "E" + name.substr(dot);
}

std::vector<uint8_t> encode(const std::vector<Entry>& entries) {
    size_t total = HEADER_SIZE + ENTRY_SIZE * entries.size() + 4;
    for (const Entry& e : entries) total += e.bytes.size();
    // Zero filling matters: it supplies the padding after each name and the last four bytes of
    // each table entry, both of which decode requires to be zero.
    std::vector<uint8_t> out(HEADER_SIZE + ENTRY_SIZE * entries.size(), 0);
    std::memcpy(out.data(), MAGIC, sizeof MAGIC);
    le::put_u16(&out[8], VERSION);
    le::put_u16(&out[10], uint16_t(entries.size()));
    le::put_u32(&out[12], uint32_t(total));
    // File data starts right after the table; with four entries that is 16 + 4 * 32 = 144. Each
    // file then follows the previous one without a gap.
    uint32_t offset = uint32_t(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* at = &out[HEADER_SIZE + ENTRY_SIZE * i];
        // At most 15 bytes are copied, so a terminating zero always remains in the 16-byte field.
        std::memcpy(at, entries[i].name.data(), std::min(entries[i].name.size(), NAME_SIZE - 1));
        le::put_u32(at + 16, offset);
        le::put_u32(at + 20, uint32_t(entries[i].bytes.size()));
        le::put_u32(at + 24, crc32(entries[i].bytes.data(), entries[i].bytes.size()));
        offset += uint32_t(entries[i].bytes.size());
    }
    for (const Entry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    uint8_t sum[4];
    // The closing checksum covers everything before it, table included, so it must be computed
    // after all files are appended.
    le::put_u32(sum, crc32(out.data(), out.size()));
    out.insert(out.end(), sum, sum + 4);
    return out;
}

bool decode(const uint8_t* data, size_t size, std::vector<Entry>& entries, std::string& error) {
    // The size test comes first because the magic and the header fields read below need those
    // bytes to be there.
    if (size < HEADER_SIZE + 4 || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        error = "is not a picture pack";
        return false;
    }
    if (size > MAX_SIZE) {
        error = "is too large to be a picture pack";
        return false;
    }
    const uint16_t version = le::get_u16(data + 8);
    if (version != VERSION) {
        error = version > VERSION ? "is a picture pack of a newer version of the game"
                                  : "is a picture pack of an unknown version";
        return false;
    }
    const size_t count = le::get_u16(data + 10);
    const uint32_t total = le::get_u32(data + 12);
    // A length that disagrees is reported before the checksum, so an incomplete download is called
    // cut short rather than damaged.
    if (total > size) {
        error = "is cut short (" + std::to_string(size) + " of its " + std::to_string(total) +
                " bytes)";
        return false;
    }
    if (total != size) {
        error = "has " + std::to_string(size - total) + " bytes too many after its end";
        return false;
    }
    if (le::get_u32(data + size - 4) != crc32(data, size - 4)) {
        error = "is damaged (its checksum does not match)";
        return false;
    }
    // This keeps every table read in the loop within the data, ahead of the 4 checksum bytes.
    if (count == 0 || count > MAX_ENTRIES || HEADER_SIZE + ENTRY_SIZE * count > size - 4) {
        error = "is damaged (it says it holds " + std::to_string(count) + " files)";
        return false;
    }
    std::vector<Entry> found;
    std::set<std::string> names;
    size_t offset = HEADER_SIZE + ENTRY_SIZE * count;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* at = data + HEADER_SIZE + ENTRY_SIZE * i;
        size_t length = 0;
        while (length < NAME_SIZE && at[length] != 0) ++length;
        // The name must end within its field and be followed by zeros only, so each name has just
        // one valid encoding.
        bool clean = length < NAME_SIZE;
        for (size_t k = length; k < NAME_SIZE; ++k) clean = clean && at[k] == 0;
        std::string name(reinterpret_cast<const char*>(at), length);
        const Allowed* allowed = clean ? find_allowed(name) : nullptr;
        if (!allowed) {
            // The name is not shown: it may hold anything.
            error = "holds a file that does not belong in a picture pack (file " +
                    std::to_string(i + 1) + ")";
            return false;
        }
        if (!names.insert(name).second) {
            error = "holds " + name + " twice";
            return false;
        }
        const uint32_t start = le::get_u32(at + 16), length_bytes = le::get_u32(at + 20);
        // Each file must start exactly where the last one ended, which rules out gaps and
        // overlaps. offset never exceeds size - 4, so the subtraction cannot wrap.
        if (start != offset || length_bytes > allowed->max_size ||
            length_bytes > size - 4 - offset || le::get_u32(at + 28) != 0) {
            error = "is damaged (the place or size of " + name + " is wrong)";
            return false;
        }
        const uint8_t* bytes = data + start;
        if (le::get_u32(at + 24) != crc32(bytes, length_bytes)) {
            error = "is damaged (" + name + " does not match its checksum)";
            return false;
        }
        // The length is tested first, so bytes[0] is never read from an empty file. That byte is
        // the last record's number: 18 for an archive of 19.
        if (allowed->records > 0 &&
            (length_bytes != 1 + size_t(allowed->records) * ARCHIVE_RECORD_SIZE ||
             bytes[0] != allowed->records - 1)) {
            error = "is damaged (" + name + " is not a puzzle archive of " +
                    std::to_string(allowed->records) + " pictures)";
            return false;
        }
        found.push_back({name, std::vector<uint8_t>(bytes, bytes + length_bytes)});
        offset += length_bytes;
    }
    if (offset != size - 4) {
        error = "is damaged (bytes between its files)";
        return false;
    }
    for (const char* required : REQUIRED) {
        if (!names.count(required)) {
            error = std::string("is not a whole picture pack (") + required + " is missing)";
            return false;
        }
    }
    // The caller's list is replaced only here, once every check has passed.
    entries = std::move(found);
    return true;
}

bool read(const std::string& path, std::vector<Entry>& entries, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, MAX_SIZE, bytes, error)) return false;
    return decode(bytes.data(), bytes.size(), entries, error);
}

// Entry names are joined to the folder path as they are, so entries should come from decode, which
// admits only the listed names.
bool unpack(const std::vector<Entry>& entries, const std::string& game_data,
            const std::string& dest, std::string& error) {
    if (const char* missing = pc::missing_data_file(game_data, data_files::DATA_FILE_NAMES)) {
        error =
            std::string("the game's own data file ") + missing + " is missing from " + game_data;
        return false;
    }
    std::set<std::string> from_bundle;
    for (const Entry& e : entries) from_bundle.insert(e.name);
    const std::string pid = std::to_string(getpid());
    // The work folder sits beside dest so that the final rename stays within one file system. The
    // process id keeps two running processes apart.
    const std::string work = dest + ".unpacking-" + pid;
    // Leftovers under the same name would make mkdir fail.
    remove_data_folder(work);
    if (mkdir(work.c_str(), 0755) != 0) {
        error = "cannot make " + work + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const std::string& why) {
        error = why;
        remove_data_folder(work);
        return false;
    };
    // The game's own files, but those the bundle brings and their English twins: the pack's
    // intro pictures are in the pack's colours, the twins in the game's.
    for (const data_files::DataFile& file : data_files::DATA_FILES) {
        const std::string name = file.name;
        // This skips the English twin along with the file itself.
        if (from_bundle.count(name)) continue;
        for (const std::string& n : {name, english_twin(name)}) {
            if (n != name && !file.english_twin) continue;
            std::vector<uint8_t> bytes;
            std::string why;
            if (!read_whole(game_data + "/" + n, MAX_SIZE, bytes, why))
                return fail("the game's own " + n + " " + why);
            if (!write_synced(work + "/" + n, bytes)) return fail("cannot write " + work);
        }
    }
    for (const Entry& e : entries) {
        if (!write_synced(work + "/" + e.name, e.bytes)) return fail("cannot write " + work);
    }
    // The contents are synced before the rename, so that the final name does not appear on disk
    // ahead of them.
    sync_dir(work);
    struct stat st {};
    const std::string old = dest + ".old-" + pid;
    // lstat also notices a dest that is a symbolic link; the rename then moves the link, not its
    // target.
    const bool had = lstat(dest.c_str(), &st) == 0;
    // A rename cannot replace a folder that still has files in it, so the earlier one is moved
    // aside first and deleted only after the new one is in place.
    if (had && rename(dest.c_str(), old.c_str()) != 0)
        return fail("cannot replace " + dest + ": " + std::strerror(errno));
    if (rename(work.c_str(), dest.c_str()) != 0) {
        // The reason is saved first because the rename that puts the old folder back may change
        // errno.
        const std::string why = std::strerror(errno);
        if (had) rename(old.c_str(), dest.c_str());
        return fail("cannot put " + dest + " in place: " + why);
    }
    sync_dir(parent_of(dest));
    if (had) remove_data_folder(old);
    return true;
}

} // namespace bundle

namespace bundle {

void contact_sheet(const std::vector<Entry>& entries, std::vector<uint8_t>& rgba) {
    constexpr int PICTURE_WIDTH = 320;
    constexpr int STEP = PICTURE_WIDTH / THUMB_WIDTH; // 320 x 200 to 80 x 50: 4 x 4 blocks
    constexpr size_t PALETTE_BYTES = 768;
    static_assert(THUMB_HEIGHT * STEP == 200 && SHEET_COLUMNS * SHEET_ROWS == 40);
    // Everything starts as transparent black, and a puzzle whose archive is absent or too short
    // stays that way.
    rgba.assign(size_t(SHEET_WIDTH) * SHEET_HEIGHT * 4, 0);
    for (int puzzle = 1; puzzle <= SHEET_COLUMNS * SHEET_ROWS; ++puzzle) {
        // The game's own choice of archive and record for a puzzle (storage/archive.cpp).
        const char* archive = puzzle < 20 ? "PUZ.001" : puzzle < 40 ? "PUZ.002" : "PUZ.003";
        // Puzzle 19 is record 18 of the first archive, 20 and 39 are records 0 and 19 of the
        // second, and 40 is record 0 of the third.
        const size_t record = size_t(puzzle < 20 ? puzzle - 1 : puzzle < 40 ? puzzle - 20 : 0);
        const Entry* found = nullptr;
        for (const Entry& e : entries)
            if (e.name == archive) found = &e;
        const size_t start = 1 + record * ARCHIVE_RECORD_SIZE;
        if (!found || found->bytes.size() < start + ARCHIVE_RECORD_SIZE) continue;
        const uint8_t* palette = found->bytes.data() + start;
        const uint8_t* pixels = palette + PALETTE_BYTES;
        // Puzzles fill the sheet row by row: puzzle 10 lands in column 1 of row 1, at left 80 and
        // top 50.
        const int left = ((puzzle - 1) % SHEET_COLUMNS) * THUMB_WIDTH;
        const int top = ((puzzle - 1) / SHEET_COLUMNS) * THUMB_HEIGHT;
        for (int y = 0; y < THUMB_HEIGHT; ++y) {
            for (int x = 0; x < THUMB_WIDTH; ++x) {
                // The mean of each block in the DAC's own 6 bits, widened as the screen does.
                std::array<unsigned, 3> sum{};
                for (int dy = 0; dy < STEP; ++dy)
                    for (int dx = 0; dx < STEP; ++dx) {
                        const uint8_t index =
                            pixels[size_t(y * STEP + dy) * PICTURE_WIDTH + size_t(x * STEP + dx)];
                        for (size_t c = 0; c < 3; ++c) sum[c] += palette[index * 3u + c] & 63u;
                    }
                uint8_t* out = &rgba[(size_t(top + y) * SHEET_WIDTH + size_t(left + x)) * 4];
                for (size_t c = 0; c < 3; ++c) {
                    // Adding 8 before dividing by 16 rounds to nearest: a sum of 500 gives 31.
                    // Widening repeats the top bits below, so 31 becomes 125 and 63 becomes 255.
                    const unsigned v = (sum[c] + STEP * STEP / 2) / (STEP * STEP);
                    out[c] = static_cast<uint8_t>((v << 2) | (v >> 4));
                }
                out[3] = 255;
            }
        }
    }
}

// data_folder is set only on success. The pack is read and checked first, so a bad file leaves the
// previously unpacked folder as it was.
bool open_for_play(const std::string& file, const std::string& game_data,
                   const std::string& player_folder, std::string& data_folder, std::string& error) {
    std::vector<Entry> entries;
    std::string why;
    if (!read(file, entries, why)) {
        error = file + " " + why;
        return false;
    }
    if (player_folder.empty()) {
        error = "a picture pack needs a folder for the player's files (set HOME)";
        return false;
    }
    const std::string dest = player_folder + "/" + PLAYED_FOLDER;
    if (!unpack(entries, game_data, dest, why)) {
        error = file + " cannot be unpacked: " + why;
        return false;
    }
    data_folder = dest;
    return true;
}

} // namespace bundle
