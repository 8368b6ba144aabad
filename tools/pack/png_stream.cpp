/*
 * Decodes a rectangle of a PNG and shrinks it by averaging square blocks. read_png_crop opens the
 * file, sets up libpng and works out the output size; decode then adds the crop's pixels into one
 * line of sums and writes an output row whenever a block's rows are complete. libpng reports
 * damage by jumping back into decode, so the buffers and handles live in a Reader owned by the
 * caller, whose destructor frees them whichever way decode ends.
 */
#include "tools/pack/png_stream.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

namespace pack {

namespace {

struct Reader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string message;
    // Kept here, not on the stack frame that libpng may jump back into.
    std::vector<uint8_t> row, pixels, kept;
    // Running totals for one output row, four channels a pixel; set back to zero after each
    // finished row.
    std::vector<uint32_t> sums;
    ~Reader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// libpng requires that an error handler does not return. The text is saved in the Reader first,
// since the jump abandons the frames in between.
void on_error(png_structp png, png_const_charp text) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    r->message = text ? text : "damaged";
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

constexpr const char* CORRUPT = "is corrupt or cut short: "; // + libpng's message

// Returns nullptr when the pixels are in r.pixels, else what went wrong. libpng jumps back into
// this frame on a damaged file, so it holds no string of its own: the caller words the error.
const char* decode(Reader& r, const PngCrop& crop, int block, int out_w, int out_h) {
    std::vector<uint8_t>& row = r.row;
    std::vector<uint32_t>& sums = r.sums;
    std::vector<uint8_t>& pixels = r.pixels;
    // Must come before the first libpng call that can fail here, because on_error jumps to this
    // point.
    if (setjmp(png_jmpbuf(r.png))) return CORRUPT;
    png_init_io(r.png, r.file);
    // Raises libpng's default limit of a million pixels a side.
    png_set_user_limits(r.png, 0x7fffffff, 0x7fffffff);
    png_read_info(r.png, r.info);
    // Together these turn every PNG colour type into 8-bit RGBA: palettes, low-bit greys and
    // transparency chunks are expanded, 16-bit samples cut to 8, grey spread to RGB, and opaque
    // alpha added where there is none. They must be set before png_read_update_info, which makes
    // the row size below reflect them.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info);
    const png_uint_32 h = png_get_image_height(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(w) * 4 || crop.x < 0 || crop.y < 0 ||
        crop.w < 1 || crop.h < 1 || png_uint_32(crop.x + crop.w) > w ||
        png_uint_32(crop.y + crop.h) > h) {
        return "has an unusual colour layout that we cannot show";
    }
    row.assign(size_t(w) * 4, 0);
    sums.assign(size_t(out_w) * 4, 0);
    pixels.assign(size_t(out_w) * size_t(out_h) * 4, 0);
    if (passes > 1) {
        // Interlaced: each pass fills in more pixels of every row, over what the earlier
        // passes left there, so the crop's columns are kept whole between passes.
        std::vector<uint8_t>& kept = r.kept;
        kept.assign(size_t(crop.w) * size_t(crop.h) * 4, 0);
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < h; ++y) {
                const bool inside = int(y) >= crop.y && int(y) < crop.y + crop.h;
                uint8_t* mine =
                    inside ? &kept[size_t(int(y) - crop.y) * size_t(crop.w) * 4] : nullptr;
                // libpng writes just the pixels of the current pass into row, so the earlier ones
                // are put back before the read. Rows outside the crop are read too, as libpng
                // delivers rows strictly in order.
                if (mine) std::copy(mine, mine + size_t(crop.w) * 4, &row[size_t(crop.x) * 4]);
                png_read_row(r.png, row.data(), nullptr);
                if (mine)
                    std::copy(&row[size_t(crop.x) * 4], &row[size_t(crop.x + crop.w) * 4], mine);
            }
        }
        for (int y = 0; y < out_h * block; ++y) {
            const uint8_t* src = &kept[size_t(y) * size_t(crop.w) * 4];
            for (int x = 0; x < out_w * block; ++x)
                for (int c = 0; c < 4; ++c)
                    sums[size_t(x / block) * 4 + size_t(c)] += src[x * 4 + c];
            // With block 3, rows 0 to 2 are summed and row 2 writes output row 0, each sum divided
            // by 9 and rounded down. A crop 10 wide gives 3 output pixels, and its tenth column is
            // dropped. The 32-bit sums hold full white for blocks up to 4104.
            if ((y + 1) % block == 0) {
                uint8_t* dst = &pixels[size_t(y / block) * size_t(out_w) * 4];
                for (size_t k = 0; k < sums.size(); ++k) {
                    dst[k] = uint8_t(sums[k] / uint32_t(block * block));
                    sums[k] = 0;
                }
            }
        }
    } else {
        // One pass delivers finished rows, so they are summed as they arrive and nothing else is
        // stored. Reading goes on below the crop, so damage there fails the call as well.
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(r.png, row.data(), nullptr);
            const int cy = int(y) - crop.y;
            if (cy < 0 || cy >= out_h * block) continue;
            const uint8_t* src = &row[size_t(crop.x) * 4];
            for (int x = 0; x < out_w * block; ++x)
                for (int c = 0; c < 4; ++c)
                    sums[size_t(x / block) * 4 + size_t(c)] += src[x * 4 + c];
            if ((cy + 1) % block == 0) {
                uint8_t* dst = &pixels[size_t(cy / block) * size_t(out_w) * 4];
                for (size_t k = 0; k < sums.size(); ++k) {
                    dst[k] = uint8_t(sums[k] / uint32_t(block * block));
                    sums[k] = 0;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

bool read_png_crop(const std::string& path, const PngCrop& crop, PngPixels& out,
                   std::string& error) {
    Reader r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) {
        error = "cannot be read";
        return false;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning);
    if (!r.png) {
        error = "cannot be read: out of memory";
        return false;
    }
    r.info = png_create_info_struct(r.png);
    if (!r.info) {
        error = "cannot be read: out of memory";
        return false;
    }
    const int block = std::max(1, crop.block);
    const int out_w = std::max(1, crop.w / block), out_h = std::max(1, crop.h / block);
    if (const char* failure = decode(r, crop, block, out_w, out_h)) {
        error = failure;
        // Compares pointers, not text: decode returns CORRUPT itself after a jump, the one case in
        // which on_error has left a message.
        if (failure == CORRUPT) error += r.message;
        return false;
    }
    out.rgba = std::move(r.pixels);
    out.w = out_w;
    out.h = out_h;
    return true;
}

} // namespace pack
