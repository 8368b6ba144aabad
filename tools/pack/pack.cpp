#include "tools/pack/pack.h"

#include "core/data_files.h"
#include "platform/machine/player_folder.h"
#include "platform/settings/folders.h"
#include "storage/bundle.h"
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/formats/bytes.h"
#include "tools/datagen/formats/pcx.h"
#include "tools/datagen/generate.h"
#include "tools/datagen/motifs/measure.h"
#include "tools/datagen/screens/labels.h"
#include "tools/pack/make_pack.h"
#include "tools/pack/palette_fit.h"
#include "tools/pack/sheet.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace pack {

namespace {

constexpr int PUZZLES = 40;
// The intro reveals record 6 of the first archive (puzzle 7) in the intro pictures' colours.
constexpr int INTRO_PUZZLE = 7;

struct Candidate {
    std::string path;  // as given or found in a folder
    std::string shown; // for messages
};

struct Packed {
    Candidate source;
    SourceImage image;
    datagen::Picture picture;
    datagen::PieceMeasure look;
    int ease = 0;  // how readily a player puts it together (datagen::puzzle_ease)
    int alike = 0; // the pieces that look alike, close up or from afar, whichever are more
};

const char* align_name(Align a) {
    return a == Align::Top ? "top" : a == Align::Bottom ? "bottom" : "centre";
}

std::string base_name(const std::string& p) { return fs::path(p).filename().string(); }

// How a file name is shown on the terminal: control characters (and bytes that are no UTF-8)
// as \xNN, so that a name cannot move the cursor, clear the screen or retitle the window.
std::string printable(const std::string& name) {
    std::string out;
    const size_t n = name.size();
    auto hex = [&](unsigned char c) {
        static const char* digits = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    };
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f || c == '\\') {
                hex(c);
            } else {
                out += char(c);
            }
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence stays, but not the C1 controls (U+0080 to U+009F).
        const size_t len = c >= 0xf0 && c < 0xf5   ? 4
                           : c >= 0xe0             ? 3
                           : c >= 0xc2 && c < 0xe0 ? 2
                                                   : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(name[i + k]) & 0xc0) == 0x80;
        if (ok && len == 2 && c == 0xc2 && static_cast<unsigned char>(name[i + 1]) < 0xa0)
            ok = false;
        if (!ok) {
            hex(c);
            ++i;
            continue;
        }
        out.append(name, i, len);
        i += len;
    }
    return out;
}

std::string absolute(const std::string& p) {
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

std::string file_stamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_size) + " " +
           std::to_string(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

// The game's data as the build lays it out (data/ beside bin/), as a prefix installs it, or
// where the build was configured to install it; never the working directory, which may be a
// pack itself.
std::string own_data_folder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path prefix = exe.parent_path().parent_path();
    for (const fs::path& dir :
         {prefix / "data", prefix / "share/games/quadrello", fs::path(QUADRELLO_INSTALLED_DATA)}) {
        if (!pc::missing_data_file(dir.string(), data_files::DATA_FILE_NAMES)) return dir.string();
    }
    return {};
}

// What the pack is made from: the tool itself, its options and every input file. A pack whose
// record matches needs no remaking.
std::string manifest_inputs(const Options& o, const std::vector<Candidate>& files) {
    std::ostringstream m;
    m << "quadrello-pack 1\n";
    m << "tool " << file_stamp("/proc/self/exe") << "\n";
    m << "order " << (o.order_by_difficulty ? "difficulty" : "given") << "\n";
    m << "align " << align_name(o.align) << "\n";
    m << "max-pixels " << o.max_pixels << "\n";
    m << "strict " << (o.strict ? 1 : 0) << "\n";
    if (o.leave_out_hard) m << "leave-out-hard 1\n";
    const std::string own = own_data_folder();
    m << "game-data " << (own.empty() ? "(made by the tool)" : own) << "\n";
    for (const char* name : data_files::DATA_FILE_NAMES)
        if (!own.empty()) m << "game-file " << file_stamp(own + "/" + name) << " " << name << "\n";
    for (const Candidate& c : files)
        m << "file " << file_stamp(c.path) << " " << absolute(c.path) << "\n";
    m << "---\n";
    return m.str();
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

enum class Target { Missing, EmptyFolder, Pack, NotAPack };

Target classify(const std::string& dir, std::string& why) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        if (errno == ENOENT) return Target::Missing;
        why = std::strerror(errno);
        return Target::NotAPack;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "it is not a folder";
        return Target::NotAPack;
    }
    const std::string manifest = read_text(dir + "/" + MANIFEST);
    if (manifest.rfind("quadrello-pack ", 0) == 0) return Target::Pack;
    std::error_code ec;
    if (fs::is_empty(dir, ec) && !ec) return Target::EmptyFolder;
    why = "it holds other files and is not a picture pack (no " + std::string(MANIFEST) + ")";
    return Target::NotAPack;
}

bool natural_less(const std::string& a, const std::string& b) {
    return strverscmp(a.c_str(), b.c_str()) < 0;
}

// Every file the game reads; anything else in a pack folder is the player's.
std::set<std::string> data_file_names() {
    std::set<std::string> names(data_files::DATA_FILE_NAMES.begin(),
                                data_files::DATA_FILE_NAMES.end());
    // The pictures' English twins are data too.
    for (const char* name : data_files::DATA_FILE_NAMES)
        names.insert(datagen::picture_file(name, datagen::Lang::English));
    names.insert(MANIFEST);
    return names;
}

bool same_contents(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    if (lstat(a.c_str(), &sa) != 0 || lstat(b.c_str(), &sb) != 0) return false;
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode)) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    if (sa.st_size != sb.st_size) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    char ba[65536], bb[65536];
    while (fa && fb) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        if (fa.gcount() != fb.gcount() || std::memcmp(ba, bb, size_t(fa.gcount())) != 0)
            return false;
    }
    return fa.eof() && fb.eof();
}

// Removes a pack folder that is no longer in use (the old pack after the exchange, or one an
// interrupted run left). Only the data files go, and the player's files that live has too:
// a highscore table or saved game found nowhere else stays, and so does the folder.
bool remove_pack_copy(const fs::path& dir, const fs::path& live) {
    const std::set<std::string> data = data_file_names();
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        const bool ours = data.count(name) || name == pc::FOLDER_LOCK_NAME;
        if (ours || same_contents(e.path(), live / name)) gone.push_back(e.path());
    }
    for (const fs::path& f : gone) fs::remove(f, ec);
    if (fs::remove(dir, ec)) return true;
    std::fprintf(stderr,
                 "quadrello-pack: kept %s: it holds files of the player's that the pack does "
                 "not have\n",
                 printable(dir.string()).c_str());
    return false;
}

// Hidden folders of earlier runs that were killed: ".NAME.packing-PID" (a new pack not yet in
// place) and ".NAME.packing-PID-old" (the old pack set aside where the file system has no
// atomic exchange). An old pack set aside with no pack in place is put back first.
void recover_interrupted(const fs::path& parent, const std::string& name, const fs::path& live) {
    std::error_code ec;
    const std::string prefix = "." + name + ".packing-";
    std::vector<fs::path> work, aside;
    for (const auto& e : fs::directory_iterator(parent, ec)) {
        const std::string f = e.path().filename().string();
        if (f.rfind(prefix, 0) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(f.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || (kill(pid_t(pid), 0) == 0 || errno != ESRCH)) continue;
        (std::strcmp(end, "-old") == 0 ? aside : work).push_back(e.path());
    }
    for (const fs::path& old : aside) {
        struct stat st {};
        if (lstat(live.c_str(), &st) != 0 && errno == ENOENT &&
            std::rename(old.c_str(), live.c_str()) == 0) {
            std::printf("put back %s, set aside by a run that was cut off\n",
                        printable(live.string()).c_str());
            continue;
        }
        remove_pack_copy(old, live);
    }
    for (const fs::path& w : work) remove_pack_copy(w, live);
}

// A folder's entries on the disk (a rename in it, a file made).
bool sync_dir(const fs::path& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

// Every file of a folder and the folder itself on the disk, so that the folder put in place
// is whole after a power cut.
bool sync_folder(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code one;
        if (!e.is_regular_file(one) || e.is_symlink(one)) continue;
        const int fd = open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = fsync(fd) == 0;
        close(fd);
        if (!ok) return false;
    }
    return sync_dir(dir) && !ec;
}

// The player's folder taken as the game takes it, for the time the pack is replaced: a game
// playing this pack keeps its highscores and saved game where it reads them. The lock goes
// with the process.
bool take_folder(const fs::path& dir, std::string& error) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true; // no game there
    const int fd =
        open((dir / pc::FOLDER_LOCK_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return true; // no lock file there: nor can a game keep its files there
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        if (!held) return true;
        error = "a game is playing it (its folder " + printable(dir.string()) +
                " is in use); close the game first";
        return false;
    }
    return true; // held until the tool ends
}

// The player's highscore tables, saved games and whatever else they keep there go into the new
// folder too: hard links where possible (instant, and nothing to lose), copies otherwise.
bool carry_player_files(const std::string& from, const std::string& to,
                        const std::set<std::string>& data_names, std::string& error) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(from, ec)) {
        const std::string name = e.path().filename().string();
        if (data_names.count(name)) continue;
        const fs::path dest = fs::path(to) / name;
        std::error_code one;
        if (e.is_regular_file(one) && !e.is_symlink(one)) {
            fs::create_hard_link(e.path(), dest, one);
            if (one) {
                one.clear();
                fs::copy_file(e.path(), dest, one);
            }
        } else {
            fs::copy(e.path(), dest, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                     one);
        }
        if (one) {
            error = "cannot keep the player's file " + name + ": " + one.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read the folder: " + ec.message();
        return false;
    }
    return true;
}

// The game's own data files: the build's data folder beside the tool's bin/ folder when it is
// whole (copied as they are, the quick way), else made here by the generator.
struct OwnData {
    std::string dir;
    std::future<datagen::GameData> generating;
    datagen::GameData generated;
    std::vector<datagen::Picture> puzzles;
};

void start_own_data(OwnData& own) {
    own.dir = own_data_folder();
    if (own.dir.empty()) own.generating = std::async(std::launch::async, datagen::build_game_data);
}

bool read_archive(const std::string& path, size_t count, std::vector<datagen::Picture>& out) {
    std::ifstream in(path, std::ios::binary);
    char last = 0;
    if (!in.get(last)) return false;
    for (size_t i = 0; i < count; ++i) {
        datagen::Picture p;
        in.read(reinterpret_cast<char*>(p.pal.data()), std::streamsize(p.pal.size()));
        in.read(reinterpret_cast<char*>(p.px.data()), std::streamsize(p.px.size()));
        if (!in) return false;
        out.push_back(std::move(p));
    }
    return true;
}

bool finish_own_data(OwnData& own) {
    if (own.dir.empty()) {
        own.generated = own.generating.get();
        own.puzzles = own.generated.puzzles;
        return true;
    }
    return read_archive(own.dir + "/PUZ.001", 19, own.puzzles) &&
           read_archive(own.dir + "/PUZ.002", 20, own.puzzles) &&
           read_archive(own.dir + "/PUZ.003", 1, own.puzzles);
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return datagen::write_file(path, bytes);
}

bool write_pack_files(const OwnData& own, const std::vector<datagen::Picture>& puzzles,
                      const std::vector<datagen::Screen>& intro, const std::string& dir,
                      const std::string& manifest) {
    if (own.dir.empty()) {
        if (!datagen::write_game_data(own.generated, dir)) return false;
    } else {
        for (const char* name : data_files::DATA_FILE_NAMES) {
            std::error_code ec;
            fs::copy_file(fs::path(own.dir) / name, fs::path(dir) / name, ec);
            if (ec) return false;
            // A picture's English twin comes along where the game's data has one.
            const std::string twin = datagen::picture_file(name, datagen::Lang::English);
            if (twin != name && fs::exists(fs::path(own.dir) / twin, ec))
                fs::copy_file(fs::path(own.dir) / twin, fs::path(dir) / twin, ec);
        }
    }
    bool ok = write_bytes(dir + "/PUZ.001", datagen::build_archive(puzzles, 0, 19)) &&
              write_bytes(dir + "/PUZ.002", datagen::build_archive(puzzles, 19, 20)) &&
              write_bytes(dir + "/PUZ.003", datagen::build_archive(puzzles, 39, 1));
    for (const datagen::Screen& s : intro) {
        ok = ok && write_bytes(dir + "/" + s.file, datagen::encode_pcx(s.pic));
        // The English twin has the colours of the game's own intro, not of this pack's: without
        // it the English game shows the remade German picture, in the right colours.
        std::error_code ec;
        fs::remove(fs::path(dir) / datagen::picture_file(s.file, datagen::Lang::English), ec);
    }
    std::string text = manifest;
    return ok && write_bytes(dir + "/" + MANIFEST, std::vector<uint8_t>(text.begin(), text.end()));
}

struct Prepared {
    bool done = false, ok = false;
    Packed packed;
    std::string error;
};

// What a player will make of it: its look-alike pieces and how readily it comes together.
void measure(Packed& p) {
    const uint8_t* px = p.picture.px.data();
    const uint8_t* pal = p.picture.pal.data();
    p.look = datagen::measure_pieces(px, pal);
    p.ease = datagen::puzzle_ease(px, pal);
    p.alike = std::max(p.look.lookalikes, datagen::measure_broad(px, pal).lookalikes);
}

// One picture read, fitted into the game's colours and measured.
bool prepare(const Candidate& c, const Options& o, Packed& p, std::string& error) {
    if (!load_screen_image(c.path, o.align, o.max_pixels, p.image, error)) return false;
    datagen::ui::apply(p.picture.pal);
    if (!fit_palette({p.image.rgb.data()}, datagen::index_range(1, 223), p.picture.pal,
                     {&p.picture}, error))
        return false;
    measure(p);
    return true;
}

// The bundle's own record: what the puzzles were made from, by file name only (the pack's
// record names whole paths, which are nobody else's business).
std::string bundle_record(const std::string& pack_record) {
    std::ostringstream out;
    out << "quadrello-pack 1\nbundle 1\n";
    std::istringstream in(pack_record);
    std::string line, source;
    int n = 0;
    while (std::getline(in, line)) {
        if (!read_record_puzzle(line, n, source)) continue;
        if (source != BUILT_IN) source = base_name(source);
        for (char& c : source)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        write_record_puzzle(out, n, source);
    }
    return out.str();
}

// The pack's own files in dir as a bundle's entries. The intro pictures come along only where
// the pack made them (it drops their English twins then).
bool bundle_entries(const fs::path& dir, std::vector<bundle::Entry>& entries, std::string& error) {
    std::error_code ec;
    for (const char* name :
         {"PUZ.001", "PUZ.002", "PUZ.003", "PUZT000.MCP", "PUZT001.MCP", "PUZT002.MCP",
          "PUZT003.MCP", "PUZT004.MCP", "PUZT005.MCP", "PUZT006.MCP"}) {
        const bool intro = std::strncmp(name, "PUZT", 4) == 0;
        if (intro && fs::exists(dir / bundle::english_twin(name), ec)) continue;
        std::ifstream in(dir / name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            error = std::string("cannot read its ") + name;
            return false;
        }
        if (bytes.empty()) {
            if (intro) continue;
            error = std::string("it has no ") + name;
            return false;
        }
        entries.push_back({name, std::move(bytes)});
    }
    const std::string record = bundle_record(read_text((dir / MANIFEST).string()));
    entries.push_back({MANIFEST, std::vector<uint8_t>(record.begin(), record.end())});
    return true;
}

// Only a missing file or an earlier bundle may be written over: a photo of the same name stays.
bool may_replace_bundle(const std::string& path, std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return true;
    std::ifstream old(path, std::ios::binary);
    char magic[sizeof bundle::MAGIC] = {};
    old.read(magic, sizeof magic);
    if (S_ISREG(st.st_mode) && old && std::memcmp(magic, bundle::MAGIC, sizeof magic) == 0)
        return true;
    error = "it is there and is not a picture pack; choose another name";
    return false;
}

bool write_bundle_file(const fs::path& dir, const std::string& path, std::string& error) {
    std::vector<bundle::Entry> entries;
    if (!bundle_entries(dir, entries, error)) return false;
    const std::vector<uint8_t> bytes = bundle::encode(entries);
    if (!may_replace_bundle(path, error)) return false;
    const std::string temp = path + ".writing-" + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot write it: ") + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool ok = done == bytes.size() && fsync(fd) == 0;
    if (close(fd) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot write it: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    const fs::path parent =
        fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    const int dfd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

int write_sheet(const Options& o, const std::vector<datagen::Picture>& puzzles,
                const std::vector<std::string>& labels) {
    if (!o.preview.empty()) {
        std::string error;
        if (!write_contact_sheet(puzzles, labels, o.preview, error)) {
            std::fprintf(stderr, "quadrello-pack: %s: cannot write the contact sheet: %s\n",
                         printable(o.preview).c_str(), error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", printable(o.preview).c_str());
    }
    return 0;
}

} // namespace

int bundle_pack(const std::string& dir, const std::string& path) {
    std::string why;
    if (classify(dir, why) != Target::Pack) {
        std::fprintf(stderr, "quadrello-pack: %s: not a picture pack; nothing written\n",
                     printable(dir).c_str());
        return 1;
    }
    std::string error;
    if (!write_bundle_file(dir, path, error)) {
        std::fprintf(stderr, "quadrello-pack: %s: %s; nothing written\n", printable(path).c_str(),
                     error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", printable(path).c_str());
    return 0;
}

std::vector<std::string> folder_images(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code one;
        if (e.is_directory(one)) continue;
        out.push_back(name);
    }
    std::sort(out.begin(), out.end(), natural_less);
    for (std::string& n : out) n = (fs::path(folder) / n).string();
    return out;
}

int run_pack(const Options& o) {
    // The files to pack, in order.
    std::vector<Candidate> files;
    bool bad_input = false;
    for (const std::string& in : o.inputs) {
        std::error_code ec;
        if (fs::is_directory(in, ec)) {
            const std::vector<std::string> found = folder_images(in);
            if (found.empty()) {
                std::fprintf(stderr, "quadrello-pack: %s: the folder holds no files\n",
                             printable(in).c_str());
                bad_input = true;
            }
            for (const std::string& f : found) files.push_back({f, printable(f)});
        } else {
            files.push_back({in, printable(in)});
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "quadrello-pack: no pictures to pack; nothing written\n");
        return 1;
    }

    // The output folder, checked before any work.
    // A bundle alone is made in a hidden folder beside it, never put in place.
    const bool bundle_only = o.out_dir.empty();
    const std::string out_dir = bundle_only
                                    ? (fs::path(o.bundle).parent_path() /
                                       ("." + fs::path(o.bundle).filename().string() + ".pack"))
                                          .lexically_normal()
                                          .string()
                                    : fs::path(o.out_dir).lexically_normal().string();
    const fs::path out_path(out_dir.back() == '/' && out_dir.size() > 1
                                ? out_dir.substr(0, out_dir.size() - 1)
                                : out_dir);
    const std::string shown_out = printable(out_path.string());
    if (!o.bundle.empty()) {
        std::string error;
        if (!may_replace_bundle(o.bundle, error)) {
            std::fprintf(stderr, "quadrello-pack: %s: %s; nothing written\n",
                         printable(o.bundle).c_str(), error.c_str());
            return 1;
        }
    }
    {
        // A run cut off between the two steps of a replacement left the old pack aside.
        std::error_code ec;
        const fs::path parent = out_path.has_parent_path() ? out_path.parent_path() : fs::path(".");
        if (fs::is_directory(parent, ec))
            recover_interrupted(parent, out_path.filename().string(), out_path);
    }
    std::string why;
    const Target target = classify(out_path.string(), why);
    if (target == Target::NotAPack) {
        std::fprintf(stderr,
                     "quadrello-pack: %s: cannot write the pack there: %s; nothing written\n",
                     shown_out.c_str(), why.c_str());
        return 1;
    }
    const std::string inputs = manifest_inputs(o, files);
    if (o.if_changed && target == Target::Pack) {
        const std::string old = read_text((out_path / MANIFEST).string());
        if (old.compare(0, inputs.size(), inputs) == 0 &&
            (o.preview.empty() || fs::exists(o.preview))) {
            std::printf("%s is up to date\n", shown_out.c_str());
            return 0;
        }
    }
    // The folders of any game that may be playing this pack: the pack itself (a game whose
    // player's folder it is) and the player's folder given with --home.
    {
        std::vector<fs::path> taken = {out_path};
        for (const std::string& h : o.homes) taken.emplace_back(h);
        for (const fs::path& t : taken) {
            if (!take_folder(t, why)) {
                std::fprintf(stderr,
                             "quadrello-pack: %s: cannot replace the pack: %s; nothing "
                             "written\n",
                             shown_out.c_str(), why.c_str());
                return 1;
            }
        }
        // The parent may be made only now: the work folder goes beside the pack.
        std::error_code ec;
        fs::create_directories(out_path.has_parent_path() ? out_path.parent_path() : fs::path("."),
                               ec);
    }

    // The game's own data is made while the pictures are read.
    OwnData own;
    start_own_data(own);

    // Each picture: read, fitted into the game's colours, measured; several at once, reported
    // in order.
    std::vector<Packed> packed;
    std::vector<std::string> left_out, too_alike;
    int failed = 0;
    // Only a few pictures ahead of the one reported are worked on or kept, so memory stays
    // the same for ten files or fifty thousand.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    const size_t window = workers * 2;
    std::vector<std::unique_ptr<Prepared>> prepared(files.size());
    std::mutex lock;
    std::condition_variable ready;
    size_t next = 0, reported = 0;
    bool enough = false;
    auto worker = [&] {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock<std::mutex> hold(lock);
                ready.wait(hold, [&] {
                    return enough || next >= files.size() || next < reported + window;
                });
                if (enough || next >= files.size()) return;
                i = next++;
            }
            auto r = std::make_unique<Prepared>();
            r->packed.source = files[i];
            r->ok = prepare(files[i], o, r->packed, r->error);
            std::lock_guard<std::mutex> hold(lock);
            prepared[i] = std::move(r);
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t w = 0; w < std::min(workers, files.size()); ++w) pool.emplace_back(worker);
    for (size_t i = 0; i < files.size(); ++i) {
        const Candidate& c = files[i];
        if (int(packed.size()) == PUZZLES) {
            {
                std::lock_guard<std::mutex> hold(lock);
                enough = true;
                ready.notify_all();
            }
            left_out.push_back(c.shown);
            continue;
        }
        std::unique_ptr<Prepared> r;
        {
            std::unique_lock<std::mutex> hold(lock);
            ready.wait(hold, [&] { return prepared[i] != nullptr; });
            r = std::move(prepared[i]);
            reported = i + 1;
            ready.notify_all();
        }
        std::printf("[%zu/%zu] %s", i + 1, files.size(), c.shown.c_str());
        if (!r->ok) {
            std::printf(": skipped\n");
            std::fflush(stdout);
            std::fprintf(stderr, "quadrello-pack: %s: %s\n", c.shown.c_str(), r->error.c_str());
            ++failed;
            continue;
        }
        const Packed& p = r->packed;
        std::printf(": %d x %d %s, %d of 40 pieces look alike\n", p.image.width, p.image.height,
                    p.image.format.c_str(), p.alike);
        std::fflush(stdout);
        if (o.leave_out_hard && p.alike >= HARD_TO_TELL_APART) {
            too_alike.push_back(c.shown);
            continue;
        }
        packed.push_back(std::move(r->packed));
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        enough = true;
        ready.notify_all();
    }
    for (std::thread& t : pool) t.join();
    if (!finish_own_data(own)) {
        std::fprintf(
            stderr,
            "quadrello-pack: the game's own data files in %s cannot be read; nothing written\n",
            printable(own.dir).c_str());
        return 1;
    }
    if (packed.empty()) {
        std::fprintf(
            stderr,
            "quadrello-pack: none of the %zu files is a picture we can read; nothing written\n",
            files.size());
        return 1;
    }
    if (o.strict && (failed > 0 || bad_input)) {
        std::fprintf(stderr,
                     "quadrello-pack: %d file%s could not be read (--strict); nothing written\n",
                     failed, failed == 1 ? "" : "s");
        return 1;
    }
    if (o.order_by_difficulty) {
        // By the edges a player finds at a glance, less the pieces alike from afar: fine
        // detail (a grass close-up) tells a pixel comparison apart but not a player.
        std::stable_sort(packed.begin(), packed.end(), [](const Packed& a, const Packed& b) {
            if (a.ease != b.ease) return a.ease > b.ease;
            return a.look.clarity > b.look.clarity;
        });
    }

    // The game's own data with the pictures put in.
    std::vector<std::string> labels(PUZZLES, BUILT_IN);
    std::vector<datagen::Picture> puzzles = own.puzzles;
    std::vector<datagen::Screen> intro_screens;
    for (size_t k = 0; k < packed.size(); ++k) {
        puzzles[k] = packed[k].picture;
        labels[k] = base_name(packed[k].source.path);
    }
    if (int(packed.size()) >= INTRO_PUZZLE) {
        // The intro ends on puzzle 7 shown in its own colours: its pictures are made again with
        // a palette shared with that picture.
        Packed& seventh = packed[INTRO_PUZZLE - 1];
        datagen::Intro intro =
            datagen::make_intro(to_rgb_image(seventh.image.rgb), fit_palette_rgb);
        for (datagen::Screen& s : intro.screens) {
            if (s.file.rfind("PUZT", 0) == 0) intro_screens.push_back(std::move(s));
        }
        seventh.picture = intro.reveal_record;
        measure(seventh);
        puzzles[INTRO_PUZZLE - 1] = intro.reveal_record;
    }

    std::printf("\n");
    for (size_t k = 0; k < packed.size(); ++k) {
        const Packed& p = packed[k];
        std::printf("puzzle %2zu: %-40s %2d look-alikes, clarity %5.1f, ease %d\n", k + 1,
                    p.source.shown.c_str(), p.alike, double(p.look.clarity), p.ease);
        if (p.alike >= HARD_TO_TELL_APART) {
            std::printf("           warning: %d of its 40 pieces look alike; they can hardly be "
                        "told apart\n",
                        p.alike);
        }
    }
    if (packed.size() < size_t(PUZZLES)) {
        if (packed.size() + 1 == size_t(PUZZLES)) {
            std::printf("puzzle 40: the game's own picture\n");
        } else {
            std::printf("puzzles %zu to 40: the game's own pictures (only %zu of yours)\n",
                        packed.size() + 1, packed.size());
        }
    }
    if (!too_alike.empty()) {
        std::printf("left out (their pieces look alike):");
        for (const std::string& n : too_alike) std::printf(" %s", n.c_str());
        std::printf("\n");
    }
    if (!left_out.empty()) {
        std::printf("left out (a pack holds 40 pictures):");
        for (const std::string& n : left_out) std::printf(" %s", n.c_str());
        std::printf("\n");
    }

    std::ostringstream record;
    record << inputs;
    for (int k = 0; k < PUZZLES; ++k) {
        write_record_puzzle(record, k + 1,
                            size_t(k) < packed.size() ? absolute(packed[size_t(k)].source.path)
                                                      : BUILT_IN);
    }

    // Written beside its final name, then put in place in one step.
    std::error_code ec;
    const fs::path parent = out_path.has_parent_path() ? out_path.parent_path() : fs::path(".");
    const std::string name = out_path.filename().string();
    const fs::path work = parent / ("." + name + ".packing-" + std::to_string(getpid()));
    auto give_up = [&](const std::string& msg) {
        std::fprintf(stderr, "quadrello-pack: %s: %s; nothing written\n", shown_out.c_str(),
                     msg.c_str());
        std::error_code e2;
        if (fs::exists(work, e2)) remove_pack_copy(work, out_path);
        return 1;
    };
    if (fs::exists(work, ec)) remove_pack_copy(work, out_path); // an earlier run of the same id
    if (!fs::create_directory(work, ec))
        return give_up("cannot make a folder beside it: " + ec.message());
    if (!write_pack_files(own, puzzles, intro_screens, work.string(), record.str()))
        return give_up("cannot write the files");
    if (target == Target::Pack) {
        std::string error;
        if (!carry_player_files(out_path.string(), work.string(), data_file_names(), error))
            return give_up(error);
    }
    if (!sync_folder(work)) return give_up("cannot write the files to the disk");
    if (!o.bundle.empty()) {
        std::string error;
        if (!write_bundle_file(work, o.bundle, error)) {
            std::fprintf(stderr, "quadrello-pack: %s: %s; nothing written\n",
                         printable(o.bundle).c_str(), error.c_str());
            remove_pack_copy(work, out_path);
            return 1;
        }
        std::printf("wrote %s\n", printable(o.bundle).c_str());
        if (bundle_only) {
            remove_pack_copy(work, out_path);
            return write_sheet(o, puzzles, labels);
        }
    }
    if (target == Target::Missing) {
        if (std::rename(work.c_str(), out_path.c_str()) != 0) return give_up(std::strerror(errno));
    } else if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, out_path.c_str(), RENAME_EXCHANGE) !=
               0) {
        // Without an atomic exchange: the old folder aside, the new one in, the old one back
        // if that fails. A run cut off in between finds the old one aside and puts it back.
        const fs::path aside =
            parent / ("." + name + ".packing-" + std::to_string(getpid()) + "-old");
        if (std::rename(out_path.c_str(), aside.c_str()) != 0) return give_up(std::strerror(errno));
        if (std::rename(work.c_str(), out_path.c_str()) != 0) {
            const std::string msg = std::strerror(errno);
            std::rename(aside.c_str(), out_path.c_str());
            return give_up(msg);
        }
        sync_dir(parent);
        remove_pack_copy(aside, out_path);
    } else {
        sync_dir(parent);
        remove_pack_copy(work, out_path); // the old pack, now under the working name
    }
    sync_dir(parent);
    std::printf("wrote %s: %zu of your pictures", shown_out.c_str(), packed.size());
    if (failed) std::printf(", %d file%s skipped", failed, failed == 1 ? "" : "s");
    std::printf("\n");

    return write_sheet(o, puzzles, labels);
}

} // namespace pack
