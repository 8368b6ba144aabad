/*
 * Turns 320 x 200 RGB pictures into the entries of a picture pack, and reads a pack back as a
 * contact sheet. make_picture reduces a picture to a palette and index pixels and measures it; the
 * ordering and the warning work from those measures, and pack_entries lays the chosen pictures
 * over the game's own puzzles. bundle_sheet goes the other way, so archive and read_own_puzzles
 * must agree on the record layout, as must the writer and reader of the record's text lines.
 * screen_from_rgba makes the starting picture from raw RGBA pixels with its own resampling.
 */
#include "tools/pack/make_pack.h"

#include "platform/machine/backend.h"
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/formats/pcx.h"
#include "tools/datagen/motifs/measure.h"
#include "tools/datagen/screens/screens.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

namespace pack {

namespace {

// A picture with at least this many look-alike pieces (of 40) gets a warning, as on the
// desktop.
constexpr int WARN_ALIKE = 30;
// The palette's 768 bytes come first, then one byte a pixel: 768 + 64000 = 64768 bytes.
constexpr size_t RECORD_BYTES = 768 + size_t(datagen::PIXELS);

// At zero the quotient would be 0 / 0; its limit there is 1.
float sinc(float x) {
    if (std::fabs(x) < 1e-6f) return 1.f;
    const float px = 3.14159265358979f * x;
    return std::sin(px) / px;
}

float lanczos3(float x) { return std::fabs(x) >= 3.f ? 0.f : sinc(x) * sinc(x / 3.f); }

// The weights of a one-dimensional Lanczos-3 resampling of len source pixels (from first) to
// out pixels: for each output pixel its first source pixel and its normalised weights. Below
// a scale of one the kernel widens, so every source pixel counts.
struct Taps {
    // May be negative, or lead past the last source pixel: whoever applies the weights must clamp
    // the positions.
    std::vector<int> start;
    std::vector<float> weights; // width a pixel
    int width = 0;
};

// Both len and out must be at least 1. For 640 pixels to 320 the scale is 0.5, the stretch 2 and
// the support 6, so each output pixel has 13 weights; when enlarging, the stretch stays 1 and
// there are 7.
Taps make_taps(int len, int out) {
    Taps t;
    const float scale = float(out) / float(len);
    const float stretch = scale < 1.f ? 1.f / scale : 1.f;
    const float support = 3.f * stretch;
    // The extra weight is for windows that begin inside a pixel: a span of 12 pixels can then
    // touch 13.
    t.width = int(std::ceil(support * 2.f)) + 1;
    t.start.resize(size_t(out));
    t.weights.assign(size_t(out) * size_t(t.width), 0.f);
    for (int i = 0; i < out; ++i) {
        // The halves measure from pixel centres. At 640 to 320, output pixel 0 is centred at 1.0,
        // midway between the centres of source pixels 0 and 1, and its first source pixel is
        // floor(1 - 6) = -5.
        const float centre = (float(i) + 0.5f) / scale; // in the crop's pixels
        const int lo = int(std::floor(centre - support));
        t.start[size_t(i)] = lo;
        float sum = 0;
        for (int k = 0; k < t.width; ++k) {
            const float w = lanczos3((float(lo + k) + 0.5f - centre) / stretch);
            t.weights[size_t(i) * size_t(t.width) + size_t(k)] = w;
            sum += w;
        }
        // Scaled to add up to 1, so that an evenly coloured area keeps its brightness. The sum is
        // known only after the first loop, hence the second.
        for (int k = 0; k < t.width; ++k)
            t.weights[size_t(i) * size_t(t.width) + size_t(k)] /= sum == 0.f ? 1.f : sum;
    }
    return t;
}

// A puzzle archive: the count less one, then each record's palette and pixels.
std::vector<uint8_t> archive(const std::vector<datagen::Picture>& puzzles, size_t first,
                             size_t count) {
    std::vector<uint8_t> out;
    out.reserve(1 + count * RECORD_BYTES);
    // The count must be 1 to 256 to fit this byte; 19 records are written as 18.
    out.push_back(static_cast<uint8_t>(count - 1));
    for (size_t i = first; i < first + count; ++i) {
        out.insert(out.end(), puzzles[i].pal.begin(), puzzles[i].pal.end());
        out.insert(out.end(), puzzles[i].px.begin(), puzzles[i].px.end());
    }
    return out;
}

uint8_t to_byte(float v) {
    const long c = std::lround(v);
    return static_cast<uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c);
}

std::string record_name(const std::string& name) {
    // Only the file's own name, without folders, and nothing that could steer a terminal.
    std::string base = name.substr(
        name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    // Replacing line breaks also keeps each puzzle on one line of the record, as its reader needs.
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would
    // otherwise be negative and turn into question marks.
    for (char& c : base)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (base.size() > 200) base.resize(200);
    return base.empty() ? "?" : base;
}

// Area average of a 320 x 200 RGB picture into a w x h RGBA thumbnail at (x0, y0) of a sheet.
void thumbnail(const uint8_t* rgb, int w, int h, uint8_t* sheet, int sheet_w, int x0, int y0) {
    for (int ty = 0; ty < h; ++ty) {
        // The span of source rows under this thumbnail row, with fractions. At a height of 80, row
        // 0 covers 0 to 2.5, so source row 2 counts by half.
        const double sy0 = double(ty) * datagen::H / h, sy1 = double(ty + 1) * datagen::H / h;
        for (int tx = 0; tx < w; ++tx) {
            const double sx0 = double(tx) * datagen::W / w, sx1 = double(tx + 1) * datagen::W / w;
            double sum[3] = {0, 0, 0}, area = 0;
            for (int sy = int(sy0); sy < int(std::ceil(sy1)) && sy < datagen::H; ++sy) {
                const double fy = std::min(sy1, double(sy + 1)) - std::max(sy0, double(sy));
                for (int sx = int(sx0); sx < int(std::ceil(sx1)) && sx < datagen::W; ++sx) {
                    const double f =
                        fy * (std::min(sx1, double(sx + 1)) - std::max(sx0, double(sx)));
                    const uint8_t* p = rgb + (size_t(sy) * datagen::W + size_t(sx)) * 3;
                    for (int c = 0; c < 3; ++c) sum[c] += f * p[c];
                    area += f;
                }
            }
            uint8_t* out = sheet + (size_t(y0 + ty) * size_t(sheet_w) + size_t(x0 + tx)) * 4;
            for (int c = 0; c < 3; ++c) out[c] = to_byte(float(sum[c] / area));
            out[3] = 255;
        }
    }
}

} // namespace

// The input must hold all 320 x 200 x 3 bytes; its size is not checked here.
datagen::RgbImage to_rgb_image(const std::vector<uint8_t>& rgb) {
    datagen::RgbImage img;
    for (int p = 0; p < datagen::PIXELS; ++p) {
        img.px[size_t(p)] = {float(rgb[size_t(p) * 3]) / 255.f,
                             float(rgb[size_t(p) * 3 + 1]) / 255.f,
                             float(rgb[size_t(p) * 3 + 2]) / 255.f};
    }
    return img;
}

// Both sides must be at least 1, as clamp needs an upper bound no lower than its lower one. A 1920
// x 1080 picture gives 1440 x 1080 at x = 240. One of 600 x 1000 gives 600 x 450, at y = 0, 275 or
// 550 for top, centre or bottom; align has no effect on wide pictures.
Crop crop_4_3(int w, int h, Align align) {
    Crop c;
    // Compares w / h with 4 / 3 by cross-multiplying, which avoids rounding; 64 bits keep the
    // products from overflowing.
    if (int64_t(w) * 3 >= int64_t(h) * 4) {
        // Wider than 4:3: the full height, centred across.
        c.h = h;
        c.w = std::clamp(int(std::lround(double(h) * 4.0 / 3.0)), 1, w);
        c.x = (w - c.w) / 2;
    } else {
        c.w = w;
        c.h = std::clamp(int(std::lround(double(w) * 3.0 / 4.0)), 1, h);
        c.y = align == Align::Top ? 0 : align == Align::Bottom ? h - c.h : (h - c.h) / 2;
    }
    return c;
}

// Resamples in two passes, across and then down, which needs far fewer multiplications than one
// two-dimensional kernel. The result is empty for a null pointer or a side of zero or less;
// otherwise rgba must hold w x h x 4 bytes.
std::vector<uint8_t> screen_from_rgba(const uint8_t* rgba, int w, int h, Align align) {
    if (w <= 0 || h <= 0 || !rgba) return {};
    const Crop c = crop_4_3(w, h, align);
    const Taps across = make_taps(c.w, datagen::W);
    const Taps down = make_taps(c.h, datagen::H);
    // Across first, each row of the crop into 320 columns; the edges repeat the crop's last
    // pixel, as the desktop's crop-then-resize does.
    std::vector<float> rows(size_t(c.h) * datagen::W * 3);
    for (int y = 0; y < c.h; ++y) {
        const uint8_t* src = rgba + size_t(c.y + y) * size_t(w) * 4;
        float* dst = &rows[size_t(y) * datagen::W * 3];
        for (int x = 0; x < datagen::W; ++x) {
            float sum[3] = {0, 0, 0};
            const float* wt = &across.weights[size_t(x) * size_t(across.width)];
            for (int k = 0; k < across.width; ++k) {
                if (wt[k] == 0.f) continue;
                // Clamped within the crop before c.x is added, so pixels just outside the crop
                // never bleed into its edge.
                const int sx = c.x + std::clamp(across.start[size_t(x)] + k, 0, c.w - 1);
                const uint8_t* p = src + size_t(sx) * 4;
                // Alpha laid on black.
                const float a = float(p[3]) / 255.f;
                // Each sample is weighted by its own alpha before summing, so the colour stored
                // under a transparent pixel adds nothing.
                for (int ch = 0; ch < 3; ++ch) sum[ch] += wt[k] * float(p[ch]) * a;
            }
            // Kept as unrounded floats: overshoot from this pass is clipped only once, after the
            // second.
            for (int ch = 0; ch < 3; ++ch) dst[x * 3 + ch] = sum[ch];
        }
    }
    std::vector<uint8_t> out(size_t(datagen::PIXELS) * 3);
    for (int y = 0; y < datagen::H; ++y) {
        const float* wt = &down.weights[size_t(y) * size_t(down.width)];
        // Red, green and blue are simply separate columns here, hence W * 3.
        for (int x = 0; x < datagen::W * 3; ++x) {
            float sum = 0;
            for (int k = 0; k < down.width; ++k) {
                if (wt[k] == 0.f) continue;
                const int sy = std::clamp(down.start[size_t(y)] + k, 0, c.h - 1);
                sum += wt[k] * rows[size_t(sy) * datagen::W * 3 + size_t(x)];
            }
            out[size_t(y) * datagen::W * 3 + size_t(x)] = to_byte(sum);
        }
    }
    return out;
}

// Needs the palette and pixels already filled in. The look-alike count is the larger of two
// measures, so either one can bring on the warning.
void measure_picture(MadePicture& p) {
    const uint8_t* px = p.picture.px.data();
    const uint8_t* pal = p.picture.pal.data();
    const datagen::PieceMeasure look = datagen::measure_pieces(px, pal);
    p.clarity = look.clarity;
    p.ease = datagen::puzzle_ease(px, pal);
    p.alike = std::max(look.lookalikes, datagen::measure_broad(px, pal).lookalikes);
}

// The steps depend on each other: the interface colours go into the palette before quantize
// receives it, and the measures read the finished pixels. The RGB original is kept because
// pack_entries may need it for the intro.
MadePicture make_picture(const std::string& name, std::vector<uint8_t> rgb) {
    MadePicture p;
    p.name = name;
    p.rgb = std::move(rgb);
    datagen::ui::apply(p.picture.pal);
    const datagen::RgbImage img = to_rgb_image(p.rgb);
    datagen::quantize({&img}, datagen::index_range(1, 223), p.picture.pal, {&p.picture});
    measure_picture(p);
    return p;
}

bool hard_to_tell_apart(const MadePicture& p) { return p.alike >= WARN_ALIKE; }

// Returns indices into pictures, easiest first. Equal pictures keep the order given: eases of 5, 8
// and 5 with equal clarity yield 1, 0, 2.
std::vector<size_t> order_by_ease(const std::vector<MadePicture>& pictures) {
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // By the edges a player finds at a glance, less the pieces alike from afar: fine detail
    // (a grass close-up) tells a pixel comparison apart but not a player.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (pictures[a].ease != pictures[b].ease) return pictures[a].ease > pictures[b].ease;
        return pictures[a].clarity > pictures[b].clarity;
    });
    return order;
}

bool read_own_puzzles(const std::vector<uint8_t>& puz1, const std::vector<uint8_t>& puz2,
                      const std::vector<uint8_t>& puz3, std::vector<datagen::Picture>& out) {
    std::vector<datagen::Picture> all;
    const std::pair<const std::vector<uint8_t>*, size_t> archives[] = {
        {&puz1, 19}, {&puz2, 20}, {&puz3, 1}};
    for (const auto& [bytes, count] : archives) {
        // The size is tested first, so the count byte is there to read. The first archive must be
        // 1 + 19 x 64768 = 1230593 bytes and begin with 18.
        if (bytes->size() != 1 + count * RECORD_BYTES || (*bytes)[0] != count - 1) return false;
        for (size_t i = 0; i < count; ++i) {
            datagen::Picture p;
            const uint8_t* at = bytes->data() + 1 + i * RECORD_BYTES;
            std::copy(at, at + 768, p.pal.begin());
            std::copy(at + 768, at + RECORD_BYTES, p.px.begin());
            all.push_back(std::move(p));
        }
    }
    // Handed over only once all three archives have passed, so a failure leaves out as it was.
    out = std::move(all);
    return true;
}

std::vector<bundle::Entry> pack_entries(const std::vector<const MadePicture*>& chosen,
                                        const std::vector<datagen::Picture>& own_puzzles) {
    const std::vector<const MadePicture*> pictures(
        chosen.begin(),
        chosen.begin() + std::ptrdiff_t(std::min(chosen.size(), size_t(PACK_PUZZLES))));
    // Starts from the game's own puzzles so that those beyond the chosen pictures remain; the
    // first ones are then overwritten in order.
    std::vector<datagen::Picture> puzzles = own_puzzles;
    puzzles.resize(size_t(PACK_PUZZLES));
    for (size_t k = 0; k < pictures.size(); ++k) puzzles[k] = pictures[k]->picture;

    std::vector<bundle::Entry> intro;
    // With fewer pictures, puzzle 7 is still the game's own and no intro entries are added.
    if (pictures.size() >= size_t(PACK_INTRO_PUZZLE)) {
        // The intro ends on puzzle 7 shown in its own colours: its pictures are made again
        // with a palette shared with that picture.
        const datagen::Intro made =
            datagen::make_intro(to_rgb_image(pictures[PACK_INTRO_PUZZLE - 1]->rgb));
        for (const datagen::Screen& s : made.screens)
            if (s.file.rfind("PUZT", 0) == 0) intro.push_back({s.file, datagen::encode_pcx(s.pic)});
        std::sort(intro.begin(), intro.end(),
                  [](const bundle::Entry& a, const bundle::Entry& b) { return a.name < b.name; });
        // Must follow the loop that copies the pictures in, which would overwrite it, and precede
        // the archiving below.
        puzzles[PACK_INTRO_PUZZLE - 1] = made.reveal_record;
    }

    std::ostringstream record;
    record << "quadrello-pack 1\nbundle 1\n";
    for (int k = 0; k < PACK_PUZZLES; ++k) {
        write_record_puzzle(record, k + 1,
                            size_t(k) < pictures.size() ? record_name(pictures[size_t(k)]->name)
                                                        : BUILT_IN);
    }
    const std::string text = record.str();

    std::vector<bundle::Entry> entries;
    // Puzzles 1 to 19, 20 to 39 and 40: the same split that read_own_puzzles checks.
    entries.push_back({"PUZ.001", archive(puzzles, 0, 19)});
    entries.push_back({"PUZ.002", archive(puzzles, 19, 20)});
    entries.push_back({"PUZ.003", archive(puzzles, 39, 1)});
    for (bundle::Entry& e : intro) entries.push_back(std::move(e));
    entries.push_back({bundle::RECORD, std::vector<uint8_t>(text.begin(), text.end())});
    return entries;
}

// The source runs to the end of the line, so it may hold spaces but no line break.
void write_record_puzzle(std::ostream& out, int number, const std::string& source) {
    out << "puzzle " << number << " " << source << "\n";
}

// Leaves number and source alone unless the whole line is accepted, so a caller can try it on any
// line.
bool read_record_puzzle(const std::string& line, int& number, std::string& source) {
    constexpr size_t HEAD = 7; // "puzzle "
    if (line.rfind("puzzle ", 0) != 0) return false;
    const size_t space = line.find(' ', HEAD);
    // Allows one or two digits: in "puzzle 12 a b.png" the space is at 9, which is HEAD + 2, while
    // a third digit would put it at 10.
    if (space == std::string::npos || space == HEAD || space > HEAD + 2) return false;
    int n = 0;
    for (size_t i = HEAD; i < space; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        n = n * 10 + (line[i] - '0');
    }
    if (n < 1 || n > PACK_PUZZLES) return false;
    number = n;
    source = line.substr(space + 1);
    return true;
}

bool bundle_sheet(const uint8_t* data, size_t size, ContactSheet& out, std::string& error) {
    std::vector<bundle::Entry> entries;
    if (!bundle::decode(data, size, entries, error)) return false;
    // These point into entries rather than copying, so entries must stay unchanged until the
    // puzzles are read.
    const std::vector<uint8_t>* archives[3] = {nullptr, nullptr, nullptr};
    std::string record;
    for (const bundle::Entry& e : entries) {
        if (e.name == "PUZ.001") archives[0] = &e.bytes;
        if (e.name == "PUZ.002") archives[1] = &e.bytes;
        if (e.name == "PUZ.003") archives[2] = &e.bytes;
        if (e.name == bundle::RECORD) record.assign(e.bytes.begin(), e.bytes.end());
    }
    std::vector<datagen::Picture> puzzles;
    if (!archives[0] || !archives[1] || !archives[2] ||
        !read_own_puzzles(*archives[0], *archives[1], *archives[2], puzzles)) {
        error = "is not a whole picture pack";
        return false;
    }
    out.rgba.assign(size_t(ContactSheet::WIDTH) * ContactSheet::HEIGHT * 4, 0);
    std::vector<uint8_t> screen(size_t(datagen::PIXELS) * 3);
    for (int n = 0; n < PACK_PUZZLES; ++n) {
        pc::page_to_rgb(puzzles[size_t(n)].px.data(), puzzles[size_t(n)].pal.data(), screen.data());
        thumbnail(screen.data(), ContactSheet::THUMB_W, ContactSheet::THUMB_H, out.rgba.data(),
                  ContactSheet::WIDTH, (n % ContactSheet::COLS) * ContactSheet::THUMB_W,
                  (n / ContactSheet::COLS) * ContactSheet::THUMB_H);
    }
    // Each label starts as built in, so a pack with a missing or partial record still gets all its
    // labels.
    out.labels.assign(size_t(PACK_PUZZLES), BUILT_IN);
    std::istringstream lines(record);
    std::string line, source;
    int n = 0;
    // Other lines, such as the record's two heading lines, are passed over. An accepted number is
    // 1 to 40, which keeps the index in range.
    while (std::getline(lines, line))
        if (read_record_puzzle(line, n, source)) out.labels[size_t(n - 1)] = source;
    return true;
}

} // namespace pack
