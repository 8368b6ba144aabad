/*
 * Runs command lines and ImageMagick for the pack tests, then decodes the resulting picture files
 * so that tests can compare colours. Commands go through shell(), which merges both output streams
 * and keeps the exit status. Pictures go through convert(), which looks in a cache folder shared
 * between processes before it runs ImageMagick; it finds inputs and output by the words quote()
 * made, so callers must quote paths that way and put the output last. Decoded records pass through
 * screen_rgb() to delta_e(), which measures them against a picture from reference_rgb().
 */
#include "tests/pack/pack_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace packtest {

std::string quote(const std::string& s) {
    std::string q = "'";
    // A single quote can't be escaped inside single quotes, so the word is closed, an escaped
    // quote added and the word reopened: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ToolRun shell(const std::string& command) {
    ToolRun r;
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int st = pclose(p);
    // A command that didn't exit by itself, such as one ended by a signal, reports -1, the same as
    // one that never started.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

ToolRun pack(const std::string& args) { return shell(quote(PACK_EXE) + " " + args); }

namespace {

// 64-bit FNV-1a: a name for a fixture that is the same in every process.
uint64_t fnv(const std::string& bytes, uint64_t h = 0xcbf29ce484222325ull) {
    // The unsigned type keeps bytes above 127 from being sign-extended into the upper bits of the
    // hash.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// The words of a command line that quote() made, unquoted, with where each starts and ends.
struct Quoted {
    size_t from, to;
    std::string text;
};
std::vector<Quoted> quoted_words(const std::string& args) {
    std::vector<Quoted> out;
    for (size_t i = 0; i < args.size(); ++i) {
        // A quote opens a word only at the start or after a space, so the quoted colours in
        // gradient:'#3060c0'-'#c08040' are passed over and stay plain text.
        if (args[i] != '\'' || (i > 0 && args[i - 1] != ' ')) continue;
        Quoted q{i, i, ""};
        size_t j = i + 1;
        for (; j < args.size(); ++j) {
            // Must be tested before the lone quote below, which would otherwise end the word at an
            // escaped one. The skip of 3 and the loop's own step pass all four characters.
            if (args.compare(j, 4, "'\\''") == 0) {
                q.text += '\'';
                j += 3;
            } else if (args[j] == '\'') {
                break;
            } else {
                q.text += args[j];
            }
        }
        if (j >= args.size()) break;
        q.to = j + 1;
        out.push_back(q);
        // Resumes past the closing quote, which could otherwise be taken for an opening one when
        // the word ends in a space.
        i = j;
    }
    return out;
}

// Where made fixtures are kept: QUADRELLO_TEST_FIXTURES, else the folder the build was told.
std::string fixture_cache() {
    // Set but empty, the variable gives an empty path, which turns the cache off in convert().
    if (const char* e = std::getenv("QUADRELLO_TEST_FIXTURES")) return e;
    return PACK_FIXTURE_CACHE;
}

} // namespace

// ImageMagick's pictures are most of these tests' time, and the release and sanitizer runs and
// many tests make the same ones. A made picture is kept under the name of what made it: the
// command with each input file's place taken by its bytes, and the convert that ran it. So a
// changed input (a tool's output fed back in) or another ImageMagick makes a new one.
void convert(const std::string& args) {
    const std::string cache = fixture_cache();
    const std::vector<Quoted> words = quoted_words(args);
    std::string output;
    std::string key;
    // Without a quoted word at the very end the output is unknown; key then stays empty and the
    // command runs uncached.
    if (!cache.empty() && !words.empty() && words.back().to == args.size()) {
        static const std::string version = shell("convert -version").output;
        output = words.back().text;
        // A colon before the first slash marks a format prefix: rgb:/tmp/x.rgb splits into rgb:
        // and the real path, which the copies below need.
        const size_t colon = output.find(':');
        std::string format;
        if (colon != std::string::npos && output.find('/') > colon) {
            format = output.substr(0, colon + 1);
            output.erase(0, colon + 1);
        }
        std::string named = version;
        size_t at = 0;
        for (const Quoted& w : words) {
            named += args.substr(at, w.from - at);
            at = w.to;
            // Told by position, not by text: the output's path is left out of the key because test
            // folders differ between runs, while its format and extension still count.
            if (&w == &words.back()) {
                named += "OUT " + format + std::filesystem::path(output).extension().string();
            } else if (std::filesystem::is_regular_file(w.text)) {
                const std::vector<uint8_t> in = read_file(w.text);
                named += "IN " + std::to_string(fnv(std::string(in.begin(), in.end())));
            } else {
                named += args.substr(w.from, w.to - w.from);
            }
        }
        char name[17];
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv(named)));
        key = cache + "/" + name + std::filesystem::path(output).extension().string();
        std::error_code ec;
        // A failed copy, usually because the picture isn't cached yet, falls through to making it.
        if (std::filesystem::copy_file(key, output,
                                       std::filesystem::copy_options::overwrite_existing, ec))
            return;
    }
    const ToolRun r = shell("convert " + args);
    // Leaves only this function; the caller runs on with the failure recorded, and nothing is
    // cached.
    ASSERT_EQ(r.status, 0) << "convert " << args << "\n" << r.output;
    if (key.empty()) return;
    // Kept under a name of its own first, so that another process never reads half of it.
    std::error_code ec;
    // Errors from here on are swallowed: the picture is already made, so an unwritable cache costs
    // time, not the test.
    std::filesystem::create_directories(cache, ec);
    const std::string part = key + ".part" + std::to_string(getpid());
    if (std::filesystem::copy_file(output, part, std::filesystem::copy_options::overwrite_existing,
                                   ec))
        std::filesystem::rename(part, key, ec);
    if (ec) std::filesystem::remove(part, ec);
}

void make_photo(const std::string& path, int w, int h, int seed) {
    // A sky-to-ground gradient, a sun, hills and grain: smooth areas and edges, like a photo.
    const std::string s = std::to_string(seed);
    // For 1200 x 900 the sun is centred at 800,300 with radius 90, and the hill is the upper half
    // of an ellipse centred on the bottom edge at 400,900 with radii 600 and 300.
    convert("-size " + std::to_string(w) + "x" + std::to_string(h) + " -seed " + s +
            " plasma:fractal -blur 0x" + std::to_string(std::max(1, w / 200)) + " \\( -size " +
            std::to_string(w) + "x" + std::to_string(h) +
            " gradient:'#3060c0'-'#c08040' \\) -compose blend -define compose:args=50 -composite"
            " -fill '#f8e0a0' -draw 'circle " +
            std::to_string(w * 2 / 3) + "," + std::to_string(h / 3) + " " +
            std::to_string(w * 2 / 3 + h / 10) + "," + std::to_string(h / 3) +
            "'"
            " -fill '#204020' -draw 'ellipse " +
            std::to_string(w / 3) + "," + std::to_string(h) + " " + std::to_string(w / 2) + "," +
            std::to_string(h / 3) + " 180,360' " + quote(path));
}

std::vector<uint8_t> read_file(const std::string& path) { return testsupport::read_bytes(path); }

std::vector<Record> read_archive(const std::string& path) {
    const std::vector<uint8_t> f = read_file(path);
    std::vector<Record> out;
    if (f.empty()) return out;
    // The first byte is the last record's index, so 0 still means one record.
    for (size_t i = 0; i <= f[0]; ++i) {
        const size_t at = 1 + i * 64768;
        // A file cut short yields just its whole records, so the result may be smaller than the
        // first byte says, or empty.
        if (at + 64768 > f.size()) break;
        out.push_back({{f.begin() + long(at), f.begin() + long(at + 768)},
                       {f.begin() + long(at + 768), f.begin() + long(at + 64768)}});
    }
    return out;
}

Record read_mcp(const std::string& path) {
    const std::vector<uint8_t> f = read_file(path);
    Record r{std::vector<uint8_t>(768), std::vector<uint8_t>(64000)};
    // Too short for the 128 bytes skipped in front and the 768-byte palette at the end: the record
    // comes back all zero. The check also keeps the size subtractions below from wrapping.
    if (f.size() < 896) return r;
    for (int i = 0; i < 768; ++i)
        r.pal[size_t(i)] = uint8_t(f[f.size() - 768 + size_t(i)] * 63 / 255);
    size_t in = 128, out = 0;
    while (out < 64000 && in < f.size() - 768) {
        const uint8_t b = f[in++];
        // Bytes up to 192 are single pixels; above that the low six bits are a run length for the
        // next byte, so 197, 7 gives five pixels of 7. Runs are clipped at 64000, and pixels the
        // data doesn't reach stay 0.
        if (b <= 192) {
            r.px[out++] = b;
        } else if (in < f.size() - 768) {
            const uint8_t v = f[in++];
            for (int k = 0; k < (b & 63) && out < 64000; ++k) r.px[out++] = v;
        }
    }
    return r;
}

std::vector<uint8_t> screen_rgb(const Record& r) {
    std::vector<uint8_t> rgb(64000 * 3);
    for (size_t i = 0; i < 64000; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            const uint8_t v = r.pal[r.px[i] * 3u + c] & 63;
            // Repeating the top two bits at the bottom spreads six bits over the full range: 63
            // becomes 255, 32 becomes 130.
            rgb[i * 3 + c] = uint8_t((v << 2) | (v >> 4));
        }
    }
    return rgb;
}

std::vector<uint8_t> reference_rgb(const std::string& source, int w, int h) {
    int cw = w, ch = h, x = 0, y = 0;
    // Too wide loses its sides, too tall its top and bottom. 1400 x 16000 keeps 1400 x 1050 from y
    // = 7475. The sizes must be those after -auto-orient, which runs before the crop.
    if (w * 3 >= h * 4) {
        cw = std::max(1, (h * 4 + 1) / 3);
        x = (w - cw) / 2;
    } else {
        ch = std::max(1, (w * 3 + 2) / 4);
        y = (h - ch) / 2;
    }
    const std::string out = source + ".ref.rgb";
    convert(quote(source) + " -auto-orient -crop " + std::to_string(cw) + "x" + std::to_string(ch) +
            "+" + std::to_string(x) + "+" + std::to_string(y) +
            " +repage -filter Lanczos -resize '320x200!' -depth 8 " + quote("rgb:" + out));
    return read_file(out);
}

namespace {

struct Lab {
    double l, a, b;
};

// sRGB with 8-bit components (D65) to CIELAB.
Lab lab(const uint8_t* rgb) {
    double v[3];
    for (int c = 0; c < 3; ++c) {
        const double u = rgb[c] / 255.0;
        v[c] = u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
    }
    const double xyz[3] = {(0.4124564 * v[0] + 0.3575761 * v[1] + 0.1804375 * v[2]) / 0.95047,
                           0.2126729 * v[0] + 0.7151522 * v[1] + 0.0721750 * v[2],
                           (0.0193339 * v[0] + 0.1191920 * v[1] + 0.9503041 * v[2]) / 1.08883};
    double f[3];
    for (int c = 0; c < 3; ++c) {
        constexpr double d = 6.0 / 29.0;
        // The straight piece meets the cube root at d cubed, where both give 6/29.
        f[c] = xyz[c] > d * d * d ? std::cbrt(xyz[c]) : xyz[c] / (3 * d * d) + 4.0 / 29.0;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

} // namespace

DeltaE delta_e(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    DeltaE d;
    // A missing or wrongly sized picture gets a difference that fails any sensible upper limit.
    if (a.size() != 64000 * 3 || b.size() != a.size()) return {1e9, 1e9};
    std::vector<double> all(64000);
    double sum = 0;
    for (size_t i = 0; i < 64000; ++i) {
        const Lab p = lab(&a[i * 3]), q = lab(&b[i * 3]);
        all[i] = std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                           (p.b - q.b) * (p.b - q.b));
        sum += all[i];
    }
    std::sort(all.begin(), all.end());
    d.mean = sum / 64000;
    // Index 60800 of the sorted differences: 3199 entries lie after it.
    d.p95 = all[size_t(64000 * 0.95)];
    return d;
}

} // namespace packtest
