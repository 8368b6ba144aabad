#include "tools/pack/image_load.h"

#include "tools/pack/png_stream.h"

#include <vips/vips.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace pack {

namespace {

// The loaders we trust with a player's files, and the name we give their format. Everything
// else libvips could open (PDF, SVG, scientific formats) is refused as "not a picture".
struct Loader {
    const char* prefix;
    const char* format;
};
constexpr Loader LOADERS[] = {
    {"VipsForeignLoadJpeg", "jpeg"},  {"VipsForeignLoadPng", "png"},
    {"VipsForeignLoadNsgif", "gif"},  {"VipsForeignLoadWebp", "webp"},
    {"VipsForeignLoadTiff", "tiff"},  {"VipsForeignLoadHeif", "heif"},
    {"VipsForeignLoadMagick", "bmp"}, // only for files that start as a BMP, see below
};

struct Unref {
    void operator()(VipsImage* im) const {
        if (im) g_object_unref(im);
    }
};
using Image = std::unique_ptr<VipsImage, Unref>;

// libvips explains a failure in its error buffer, one line per layer; the last non-empty line
// is the one closest to the file.
std::string vips_reason() {
    std::string text = vips_error_buffer();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const size_t nl = text.rfind('\n');
    if (nl != std::string::npos) text = text.substr(nl + 1);
    return text;
}

void quiet_warnings(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool read_start(const std::string& path, unsigned char* head, size_t n, size_t& got,
                std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    got = std::fread(head, 1, n, f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "cannot be read: input/output error";
        return false;
    }
    return true;
}

// Pictures are read several at once, but one whose decoding may need a lot of memory (a
// format that cannot shrink while decoding, many pixels) is read alone.
std::shared_mutex decoding;
constexpr uint64_t ALONE_BYTES = 64ull << 20;

uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// Where a crop of the picture as viewed lies in its stored pixels, for each orientation tag
// (the stored picture is turned or mirrored as the tag says to be viewed).
Crop stored_crop(const Crop& v, int sw, int sh, int orientation) {
    Crop s = v;
    switch (orientation) {
    case 2: s.x = sw - v.x - v.w; break;
    case 3:
        s.x = sw - v.x - v.w;
        s.y = sh - v.y - v.h;
        break;
    case 4: s.y = sh - v.y - v.h; break;
    case 5: s = {v.y, v.x, v.h, v.w}; break;
    case 6: s = {v.y, sh - v.x - v.w, v.h, v.w}; break;
    case 7: s = {sw - v.y - v.h, sh - v.x - v.w, v.h, v.w}; break;
    case 8: s = {sw - v.y - v.h, v.x, v.h, v.w}; break;
    default: break;
    }
    return s;
}

} // namespace

bool start_image_library(const char* argv0) {
    if (VIPS_INIT(argv0)) {
        std::fprintf(stderr, "quadrello-pack: the image library cannot start: %s\n",
                     vips_reason().c_str());
        return false;
    }
    // Each picture is read once: no operation cache. libvips's own warnings are replaced by
    // our messages.
    vips_cache_set_max(0);
    // The tool works on several pictures at once, one a thread: each picture's own pipeline
    // runs in its thread (less memory, no time lost).
    vips_concurrency_set(1);
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, quiet_warnings, nullptr);
    return true;
}

void stop_image_library() { vips_shutdown(); }

bool load_screen_image(const std::string& path, Align align, uint64_t max_pixels, SourceImage& out,
                       std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not an image" : "is not a regular file";
        return false;
    }
    unsigned char head[32] = {};
    size_t got = 0;
    if (!read_start(path, head, sizeof head, got, error)) return false;
    if (got == 0) {
        error = "is empty";
        return false;
    }

    const char* loader = vips_foreign_find_load(path.c_str());
    vips_error_clear();
    const Loader* known = nullptr;
    if (loader) {
        for (const Loader& l : LOADERS) {
            if (std::strncmp(loader, l.prefix, std::strlen(l.prefix)) == 0) known = &l;
        }
    }
    const bool bmp = got >= 26 && head[0] == 'B' && head[1] == 'M';
    if (known && std::strcmp(known->format, "bmp") == 0 && !bmp) known = nullptr;
    if (!known) {
        error = "is not an image in a format we read (PNG, JPEG, GIF, BMP, WebP, TIFF, HEIF)";
        return false;
    }
    // The BMP reader decodes as it opens: refuse oversized dimensions from the header first.
    if (bmp) {
        const int32_t bw = int32_t(le32(head + 18));
        const int32_t bh = int32_t(le32(head + 22));
        const uint64_t n = uint64_t(std::abs(int64_t(bw))) * uint64_t(std::abs(int64_t(bh)));
        if (got < 26 || n > max_pixels) {
            error = "is too large: " + std::to_string(std::abs(int64_t(bw))) + " x " +
                    std::to_string(std::abs(int64_t(bh))) + " pixels is more than the limit of " +
                    std::to_string(max_pixels) + " (--max-pixels)";
            return false;
        }
    }

    Image header(vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                          VIPS_FAIL_ON_TRUNCATED, nullptr));
    if (!header) {
        error = "is not a readable image: " + vips_reason();
        return false;
    }
    const int stored_w = vips_image_get_width(header.get());
    const int stored_h = vips_image_get_height(header.get());
    if (uint64_t(stored_w) * uint64_t(stored_h) > max_pixels) {
        error = "is too large: " + std::to_string(stored_w) + " x " + std::to_string(stored_h) +
                " pixels is more than the limit of " + std::to_string(max_pixels) +
                " (--max-pixels)";
        return false;
    }
    int orientation = 1;
    if (vips_image_get_typeof(header.get(), VIPS_META_ORIENTATION) &&
        vips_image_get_int(header.get(), VIPS_META_ORIENTATION, &orientation) != 0) {
        orientation = 1;
    }
    vips_error_clear();
    if (orientation < 1 || orientation > 8) orientation = 1;
    const bool turned = orientation >= 5;
    const int w = turned ? stored_h : stored_w, h = turned ? stored_w : stored_h;
    header.reset();

    // The crop is found in the picture as it is viewed and taken from the stored pixels before
    // anything is decoded whole: only the crop's rows pass through memory, however wide the
    // picture, and the turn is made on the final 320 x 200.
    const Crop view = crop_4_3(w, h, align);
    const Crop stored = stored_crop(view, stored_w, stored_h, orientation);
    // JPEG and WebP shrink while decoding, keeping at least twice the screen's pixels in the
    // crop for a clean final resampling.
    const double keep = std::max(640.0 / view.w, 400.0 / view.h);
    const bool shrinks =
        std::strcmp(known->format, "jpeg") == 0 || std::strcmp(known->format, "webp") == 0;
    const uint64_t decoded_bytes = uint64_t(stored_w) * uint64_t(stored_h) * 4 /
                                   (shrinks && keep < 1.0 ? uint64_t(1.0 / (keep * keep)) : 1);
    // The screen's 320 x 200 in the stored direction: a quarter turn swaps them.
    const int out_w = turned ? 200 : 320, out_h = turned ? 320 : 200;
    // A large PNG is read a row at a time, its crop added up in blocks to at least twice the
    // screen's pixels; libvips would hold the whole picture.
    const bool streamed = std::strcmp(known->format, "png") == 0 && decoded_bytes > ALONE_BYTES;
    std::shared_lock<std::shared_mutex> with_others(decoding, std::defer_lock);
    std::unique_lock<std::shared_mutex> alone(decoding, std::defer_lock);
    if (decoded_bytes > ALONE_BYTES && !streamed) {
        alone.lock();
    } else {
        with_others.lock();
    }
    VipsImage* raw = nullptr;
    PngPixels rows;
    if (streamed) {
        PngCrop pc{stored.x, stored.y, stored.w, stored.h, 1};
        pc.block = std::max(1, std::min(stored.w / (2 * out_w), stored.h / (2 * out_h)));
        if (!read_png_crop(path, pc, rows, error)) return false;
        raw = vips_image_new_from_memory(rows.rgba.data(), rows.rgba.size(), rows.w, rows.h, 4,
                                         VIPS_FORMAT_UCHAR);
    } else if (std::strcmp(known->format, "jpeg") == 0) {
        int shrink = 1;
        while (shrink < 8 && keep * shrink * 2 <= 1.0) shrink *= 2;
        raw = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                       VIPS_FAIL_ON_TRUNCATED, "shrink", shrink, nullptr);
    } else if (std::strcmp(known->format, "webp") == 0 && keep < 1.0) {
        raw = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                       VIPS_FAIL_ON_TRUNCATED, "scale", keep, nullptr);
    } else {
        raw = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                       VIPS_FAIL_ON_TRUNCATED, nullptr);
    }
    if (!raw) {
        error = "is not a readable image: " + vips_reason();
        return false;
    }
    Image img(raw);
    // Each step makes a new image from the last; next is filled in by the call.
    VipsImage* next = nullptr;
    auto step = [&](int rc) {
        if (rc) return false;
        img.reset(next);
        next = nullptr;
        return true;
    };
    // The crop in the decoded pixels, which may be fewer than the stored ones; a streamed
    // picture is the crop already.
    const int dw = vips_image_get_width(img.get()), dh = vips_image_get_height(img.get());
    int cx = 0, cy = 0, cw = dw, ch = dh;
    if (!streamed) {
        const double fx = double(dw) / stored_w, fy = double(dh) / stored_h;
        cx = std::clamp(int(std::floor(stored.x * fx)), 0, dw - 1);
        cy = std::clamp(int(std::floor(stored.y * fy)), 0, dh - 1);
        cw = std::clamp(int(std::lround(stored.w * fx)), 1, dw - cx);
        ch = std::clamp(int(std::lround(stored.h * fy)), 1, dh - cy);
    }
    bool ok = step(vips_extract_area(img.get(), &next, cx, cy, cw, ch, nullptr)) &&
              step(vips_colourspace(img.get(), &next, VIPS_INTERPRETATION_sRGB, nullptr));
    if (ok && vips_image_hasalpha(img.get())) {
        VipsArrayDouble* black = vips_array_double_newv(1, 0.0);
        ok = step(vips_flatten(img.get(), &next, "background", black, nullptr));
        vips_area_unref(VIPS_AREA(black));
    }
    if (ok && vips_image_get_bands(img.get()) > 3) {
        ok = step(vips_extract_band(img.get(), &next, 0, "n", 3, nullptr));
    }
    if (ok) ok = step(vips_cast(img.get(), &next, VIPS_FORMAT_UCHAR, nullptr));
    if (ok) {
        ok = step(vips_resize(img.get(), &next, double(out_w) / cw, "vscale", double(out_h) / ch,
                              "kernel", VIPS_KERNEL_LANCZOS3, nullptr)) &&
             step(vips_embed(img.get(), &next, 0, 0, out_w, out_h, "extend", VIPS_EXTEND_COPY,
                             nullptr));
    }
    if (ok && orientation != 1) {
        // The small result is made whole and then turned as the tag says.
        next = vips_image_copy_memory(img.get());
        ok = step(next ? 0 : -1) && step(vips_copy(img.get(), &next, nullptr));
        if (ok) {
            vips_image_set_int(img.get(), VIPS_META_ORIENTATION, orientation);
            ok = step(vips_autorot(img.get(), &next, nullptr));
        }
    }
    if (ok && vips_image_get_bands(img.get()) != 3) {
        error = "has an unusual colour layout that we cannot show";
        return false;
    }
    size_t size = 0;
    void* bytes = ok ? vips_image_write_to_memory(img.get(), &size) : nullptr;
    if (!bytes || size != 320u * 200u * 3u) {
        if (bytes) g_free(bytes);
        error = "is corrupt or cut short: " + vips_reason();
        return false;
    }
    out.rgb.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    g_free(bytes);
    out.width = w;
    out.height = h;
    out.format = known->format;
    return true;
}

} // namespace pack
