/*
 * Supplies the data tests with file names, folders and decoded files. The table functions turn
 * DATA_FILES into lists of names, and the folder functions say where the files lie. Pictures and
 * archives take the same path: read_bytes loads the whole file, then decode_mcp or load_archive
 * cuts it into palette and pixels. A file that cannot be opened comes back as empty bytes, not as
 * an error. Directories made with mkdtemp are noted in scratch, whose destructor deletes them at
 * exit.
 */
#include "tests/data/data_files.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>

#include "core/data_files.h"

namespace datatest {

namespace {

// Every directory a test made goes again when the test program ends.
struct Scratch {
    std::vector<std::string> dirs;
    ~Scratch() {
        for (const std::string& d : dirs) {
            std::error_code ec;
            // This form of remove_all reports a file system error in ec instead of throwing out of
            // the destructor.
            std::filesystem::remove_all(d, ec);
        }
    }
};
Scratch scratch;

} // namespace

std::string english_name(const std::string& german) {
    // The split is at the first dot, and the name must have one: without it the second substr
    // throws std::out_of_range.
    return german.substr(0, german.find('.')) + "E" + german.substr(german.find('.'));
}

std::vector<std::string> table_english_originals() {
    std::vector<std::string> out;
    for (const data_files::DataFile& f : data_files::DATA_FILES)
        if (f.english_twin) out.emplace_back(f.name);
    return out;
}

std::vector<std::string> table_pictures(bool with_twins) {
    std::vector<std::string> out;
    for (const data_files::DataFile& f : data_files::DATA_FILES) {
        if (f.kind != data_files::Kind::Picture) continue;
        out.emplace_back(f.name);
        if (with_twins && f.english_twin) out.push_back(english_name(f.name));
    }
    return out;
}

std::vector<std::string> table_files() {
    std::vector<std::string> out;
    for (const data_files::DataFile& f : data_files::DATA_FILES) {
        out.emplace_back(f.name);
        if (f.english_twin) out.push_back(english_name(f.name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string run_generator(const std::string& name) {
    char tmpl[] = "/tmp/quadrello-data-XXXXXX";
    const char* base = mkdtemp(tmpl);
    if (!base) return "";
    // Noted before the generator runs, so the directory goes again even if the run fails.
    scratch.dirs.push_back(base);
    const std::string dir = std::string(base) + "/" + name;
    const std::string cmd = std::string(DATAGEN_EXE) + " '" + dir + "' >/dev/null";
    return std::system(cmd.c_str()) == 0 ? dir : "";
}

const std::string& data_dir() {
    static const std::string dir = QUADRELLO_DATA_DIR;
    return dir;
}

const std::string& scratch_dir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/quadrello-datatest-XXXXXX";
        const char* made = mkdtemp(tmpl);
        // The fallback /tmp stays out of scratch, which would otherwise delete it with its
        // contents at exit.
        if (!made) return std::string("/tmp");
        scratch.dirs.emplace_back(made);
        return std::string(made);
    }();
    return dir;
}

Bytes read_bytes(const std::string& path) {
    Bytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

std::vector<std::string> list_files(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        }
        closedir(d);
    }
    return out;
}

// Low byte first: 3Fh 01h gives 013Fh, or 319. Both bytes must exist, as the range is not checked.
uint16_t u16(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

Mcp decode_mcp(const Bytes& file, std::string* problems) {
    Mcp m;
    m.px.assign(64000, 0);
    m.pal.assign(768, 0);
    auto note = [&](const std::string& s) {
        if (problems && problems->size() < 400) *problems += s + "; ";
    };
    // 896 is 128 header bytes plus 768 of palette. A shorter file yields a full-sized picture of
    // zeros, so callers can still index it.
    if (file.size() < 896) {
        note("file too short");
        return m;
    }
    const size_t data_end = file.size() - 768;
    size_t in = 128, out = 0;
    while (out < 64000 && in < data_end) {
        const uint8_t b = file[in++];
        if (b <= 0xC0) {
            // The game takes C0h as a pixel; a PCX reader would take it as an empty run.
            if (b == 0xC0) note("literal C0h at " + std::to_string(in - 1));
            m.px[out++] = b;
            continue;
        }
        if (in >= data_end) break;
        const uint8_t v = file[in++];
        const size_t count = b & 0x3F;
        // C3h is a run of 3. Started at pixel 318 it ends at pixel 320, in the next row, and is
        // noted.
        if (out / 320 != (out + count - 1) / 320)
            note("run across a row end at pixel " + std::to_string(out));
        for (size_t k = 0; k < count && out < 64000; ++k) m.px[out++] = v;
    }
    if (out < 64000) note("only " + std::to_string(out) + " pixels");
    if (in + 1 != data_end) note("coded data does not end right before the palette marker");
    if (file[data_end - 1] != 0x0C) note("no 0Ch palette marker");
    // Scales 0 to 255 down to 0 to 63 and drops the fraction: 128 becomes 31.
    for (size_t i = 0; i < 768; ++i) m.pal[i] = uint8_t(file[data_end + i] * 63 / 255);
    return m;
}

Mcp load_mcp(const std::string& name) { return decode_mcp(read_bytes(data_dir() + "/" + name)); }

std::vector<Record> load_archive(const std::string& name, int* last_record) {
    const Bytes b = read_bytes(data_dir() + "/" + name);
    std::vector<Record> out;
    if (b.empty()) return out;
    if (last_record) *last_record = b[0];
    // After the first byte each record takes 768 bytes of palette and 64000 of pixels. An
    // incomplete record at the end is left out.
    for (size_t at = 1; at + 64768 <= b.size(); at += 64768) {
        Record r;
        r.pal.assign(b.begin() + long(at), b.begin() + long(at + 768));
        r.px.assign(b.begin() + long(at + 768), b.begin() + long(at + 64768));
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace datatest
