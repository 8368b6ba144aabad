/*
 * Starts the robot as a child process through the shell and turns the files it leaves into values
 * a test can compare. A run writes its script into a fresh output folder, waits for the command to
 * end, and returns the exit code with the log. The readers work on paths afterwards and share no
 * state with the run. When a dump or picture cannot be used, they record a test failure and return
 * an empty result, so the calling test goes on.
 */
#include "tests/support/robot_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Inside single quotes the shell leaves everything but the quote itself alone, so a quote closes
// the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// PNG stores its integers with the high byte first: 00 00 01 40 is 320.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

} // namespace

std::string data_dir() { return QUADRELLO_DATA_DIR; }

std::string make_temp_dir() {
    char templ[] = "/tmp/quadrello-test-XXXXXX";
    const char* dir = mkdtemp(templ);
    // Without a new directory the result is /tmp itself, which is shared and not empty.
    return dir ? dir : "/tmp";
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    // In blocks: a byte at a time through stream iterators, unoptimised under the sanitizers,
    // was most of the time of the tests that read many shots.
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> out;
    std::vector<char> block(size_t(1) << 16);
    // The last block is usually short: read then fails but gcount is still above zero. For 70000
    // bytes the passes add 65536 and 4464, and the third gets nothing and ends the loop. A file
    // that cannot be opened gives an empty vector, just like an empty file.
    while (f.read(block.data(), std::streamsize(block.size())) || f.gcount() > 0)
        out.insert(out.end(), block.begin(), block.begin() + f.gcount());
    return out;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Unlike run_with, this sets no current directory, seed or log; those are left to the caller.
std::string robot_command(const std::string& script_path, const std::string& workdir) {
    return quote(ROBOT_BINARY) + " --data " + quote(data_dir()) + " --workdir " + quote(workdir) +
           " " + quote(script_path);
}

namespace {

RobotRun run_with(const std::string& script, const std::string& workdir, uint32_t seed,
                  const std::string& data, int uid, const std::string& flags = "") {
    RobotRun run;
    run.out_dir = make_temp_dir();
    run.workdir = workdir.empty() ? make_temp_dir() : workdir;
    const std::string script_path = run.out_dir + "/script.robot";
    {
        // The block closes the stream, so the script is fully on disk before the robot starts.
        std::ofstream f(script_path);
        f << script;
    }
    std::string prefix;
    std::string robot = ROBOT_BINARY;
    std::string data_folder = data.empty() ? data_dir() : data;
    // A negative uid means the run stays with the calling user.
    if (uid >= 0) {
        // The other user may not reach the build (a checkout under a 0700 home): the robot and
        // the data go with the script into the folder handed over.
        std::error_code ec;
        const fs::path own = fs::path(run.out_dir) / "robot";
        fs::create_directory(own, ec);
        fs::copy_file(robot, own / "quadrello-robot", ec);
        if (!ec) fs::copy(data_folder, own / "data", ec);
        // mkdtemp makes the folder accessible to its owner alone, so the other user must own it to
        // enter and write there. On failure the robot is not started and exit_code keeps its -1.
        if (ec ||
            chown(run.out_dir.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(uid)) != 0) {
            run.output = "cannot hand the output folder over";
            return run;
        }
        // This folder still belongs to the caller, so the other user needs the read and execute
        // bits for others to reach the copies.
        fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        robot = (own / "quadrello-robot").string();
        data_folder = (own / "data").string();
        prefix = "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid) +
                 " --clear-groups ";
    }
    const std::string log = run.out_dir + "/robot.log";
    // The cd makes the script's relative paths land in out_dir. Paths are quoted, but flags are
    // not, so that the shell splits them into separate arguments. The log is opened by the calling
    // user's shell, before setpriv changes the user.
    const std::string cmd = "cd " + quote(run.out_dir) + " && " + prefix + quote(robot) +
                            (flags.empty() ? "" : " " + flags) + " --data " + quote(data_folder) +
                            " --workdir " + quote(run.workdir) + " --seed " + std::to_string(seed) +
                            " " + quote(script_path) + " > " + quote(log) + " 2>&1";
    const int status = std::system(cmd.c_str());
    // The status is that of the shell; -1 means it did not exit normally.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    std::ostringstream s;
    s << f.rdbuf();
    run.output = s.str();
    return run;
}

} // namespace

RobotRun run_robot(const std::string& script, const std::string& workdir, uint32_t seed,
                   const std::string& data, const std::string& flags) {
    return run_with(script, workdir, seed, data, -1, flags);
}

RobotRun run_robot_as(unsigned uid, const std::string& script, const std::string& workdir) {
    return run_with(script, workdir, 1, "", static_cast<int>(uid));
}

int64_t Json::num(const std::string& key) const {
    const auto it = numbers.find(key);
    if (it == numbers.end()) {
        ADD_FAILURE() << "state has no number " << key;
        return 0;
    }
    return it->second;
}

std::string Json::str(const std::string& key) const {
    const auto it = strings.find(key);
    if (it == strings.end()) {
        ADD_FAILURE() << "state has no string " << key;
        return {};
    }
    return it->second;
}

const std::vector<int64_t>& Json::arr(const std::string& key) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<int64_t> none;
    const auto it = arrays.find(key);
    if (it == arrays.end()) {
        ADD_FAILURE() << "state has no array " << key;
        return none;
    }
    return it->second;
}

Json read_state(const std::string& path) {
    Json j;
    std::ifstream f(path);
    if (!f) {
        ADD_FAILURE() << "no state dump " << path;
        return j;
    }
    std::string line;
    // The dump has one "key": value pair a line.
    while (std::getline(f, line)) {
        const auto k0 = line.find('"');
        if (k0 == std::string::npos) continue;
        const auto k1 = line.find('"', k0 + 1);
        // Searching from the closing quote keeps a colon inside the key from being taken. If k1 is
        // npos, this search also finds nothing, and the check below covers both.
        const auto colon = line.find(':', k1);
        if (k1 == std::string::npos || colon == std::string::npos) continue;
        const std::string key = line.substr(k0 + 1, k1 - k0 - 1);
        std::string v = line.substr(colon + 1);
        while (!v.empty() && (v.back() == ',' || v.back() == ' ')) v.pop_back();
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        if (v.empty()) continue;
        if (v.front() == '"') {
            std::string s;
            for (size_t i = 1; i + 1 < v.size(); ++i) {
                if (v[i] == '\\' && i + 1 < v.size() - 1) {
                    if (v[i + 1] == 'u') {
                        s +=
                            static_cast<char>(std::strtol(v.substr(i + 2, 4).c_str(), nullptr, 16));
                        i += 5;
                    } else {
                        s += v[++i];
                    }
                } else {
                    s += v[i];
                }
            }
            j.strings[key] = s;
        } else if (v.front() == '[') {
            std::vector<int64_t> a;
            std::istringstream in(v.substr(1));
            // From [1, 2] come the items "1" and " 2]": strtoll skips the blank and stops at the
            // bracket. An empty array leaves just "]", which has no digit and is passed over.
            for (std::string item; std::getline(in, item, ',');) {
                if (item.find_first_of("-0123456789") == std::string::npos) continue;
                a.push_back(std::strtoll(item.c_str(), nullptr, 10));
            }
            j.arrays[key] = a;
        } else {
            j.numbers[key] = std::strtoll(v.c_str(), nullptr, 10);
        }
    }
    return j;
}

Image read_png(const std::string& path) {
    Image img;
    const std::vector<uint8_t> b = read_bytes(path);
    // The smallest useful size is the 8-byte signature plus the 25-byte IHDR chunk.
    if (b.size() < 8 + 25) {
        ADD_FAILURE() << "no PNG " << path;
        return img;
    }
    std::vector<uint8_t> z;
    int w = 0, h = 0;
    // Around its data a chunk has 12 bytes: length, type and checksum, the last of which is not
    // verified. IDAT pieces are joined, as the deflate stream may run across them.
    for (size_t p = 8; p + 12 <= b.size();) {
        const uint32_t len = be32(&b[p]);
        const std::string type(reinterpret_cast<const char*>(&b[p + 4]), 4);
        if (p + 12 + len > b.size()) break;
        const uint8_t* data = &b[p + 8];
        if (type == "IHDR") {
            w = static_cast<int>(be32(data));
            h = static_cast<int>(be32(data + 4));
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        }
        p += 12 + len;
    }
    // Only the stored blocks that our writer makes.
    std::vector<uint8_t> raw;
    // Starts after the two-byte zlib header. A stored block has one header byte, a two-byte length
    // and its complement, hence the 5.
    for (size_t p = 2; p + 5 <= z.size();) {
        const bool last = z[p] & 1;
        if ((z[p] & 6) != 0) {
            ADD_FAILURE() << "compressed PNG not readable here: " << path;
            return img;
        }
        // Unlike the PNG fields, this length has its low byte first: 00 04 is 1024.
        const size_t n = z[p + 1] | (z[p + 2] << 8);
        raw.insert(raw.end(), z.begin() + static_cast<long>(p + 5),
                   z.begin() + static_cast<long>(p + 5 + n));
        p += 5 + n;
        if (last) break;
    }
    // A row is one filter byte and three bytes a pixel, so 320 x 200 needs 200 * 961 = 192200
    // bytes.
    if (w <= 0 || h <= 0 ||
        raw.size() != static_cast<size_t>(h) * (static_cast<size_t>(w) * 3 + 1)) {
        ADD_FAILURE() << "bad PNG " << path;
        return img;
    }
    // The size is set only after the checks, so ok() stays false for a picture that failed them.
    img.width = w;
    img.height = h;
    img.rgb.resize(static_cast<size_t>(w) * h * 3);
    // Drops the filter byte of each row without looking at it; the pixels are taken as unfiltered.
    for (int y = 0; y < h; ++y)
        std::copy_n(&raw[static_cast<size_t>(y) * (w * 3 + 1) + 1], w * 3,
                    &img.rgb[static_cast<size_t>(y) * w * 3]);
    return img;
}

} // namespace testsupport
