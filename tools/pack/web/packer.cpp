// The page's pack maker (a Web Worker runs it): the browser decodes each photo, this module
// crops, resamples, quantises and measures it, and writes the finished pack as one file. The
// calls are plain C for the worker's script; every buffer it hands back stays valid until the
// next call of the same kind.
#include "platform/machine/backend.h"
#include "storage/bundle.h"
#include "tools/pack/make_pack.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The maker's one state: the game's own puzzles, the pictures made so far, the last result.
struct Packer {
    std::vector<datagen::Picture> own;
    std::vector<pack::MadePicture> pictures;
    std::vector<uint8_t> result;
    std::vector<uint32_t> order;
    std::string error;
};
Packer packer;

std::vector<uint8_t> copy(const uint8_t* p, size_t n) { return {p, p + n}; }

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* packer_alloc(size_t size) {
    return static_cast<uint8_t*>(std::malloc(size ? size : 1));
}
EMSCRIPTEN_KEEPALIVE void packer_free(uint8_t* p) { std::free(p); }

EMSCRIPTEN_KEEPALIVE const char* packer_error() { return packer.error.c_str(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* packer_result() { return packer.result.data(); }
EMSCRIPTEN_KEEPALIVE size_t packer_result_size() { return packer.result.size(); }

// A new pack on the game's own three archives (the puzzles a pack of fewer than 40 keeps).
EMSCRIPTEN_KEEPALIVE int packer_begin(const uint8_t* p1, size_t n1, const uint8_t* p2, size_t n2,
                                      const uint8_t* p3, size_t n3) {
    packer.pictures.clear();
    packer.error.clear();
    if (!pack::read_own_puzzles(copy(p1, n1), copy(p2, n2), copy(p3, n3), packer.own)) {
        packer.error = "the game's own puzzle archives are not whole";
        return 0;
    }
    return 1;
}

// The largest 4:3 region of a w x h picture, as x, y, w, h: the page cuts it out before the
// browser brings it down, so a panorama never needs more than the region's pixels.
EMSCRIPTEN_KEEPALIVE const int32_t* packer_crop(int w, int h, int align) {
    static int32_t box[4];
    const pack::Crop c = pack::crop_4_3(w, h,
                                        align == 1   ? pack::Align::Top
                                        : align == 2 ? pack::Align::Bottom
                                                     : pack::Align::Centre);
    box[0] = c.x;
    box[1] = c.y;
    box[2] = c.w;
    box[3] = c.h;
    return box;
}

// One decoded picture (RGBA, w x h): returns its number, or -1 with the reason.
EMSCRIPTEN_KEEPALIVE int packer_add(const uint8_t* rgba, int w, int h, int align,
                                    const char* name) {
    const pack::Align a = align == 1   ? pack::Align::Top
                          : align == 2 ? pack::Align::Bottom
                                       : pack::Align::Centre;
    std::vector<uint8_t> rgb = pack::screen_from_rgba(rgba, w, h, a);
    if (rgb.empty()) {
        packer.error = "has no pixels";
        return -1;
    }
    packer.pictures.push_back(pack::make_picture(name ? name : "", std::move(rgb)));
    return int(packer.pictures.size()) - 1;
}

EMSCRIPTEN_KEEPALIVE int packer_ease(int i) { return packer.pictures.at(size_t(i)).ease; }
EMSCRIPTEN_KEEPALIVE int packer_alike(int i) { return packer.pictures.at(size_t(i)).alike; }
EMSCRIPTEN_KEEPALIVE int packer_warned(int i) {
    return pack::hard_to_tell_apart(packer.pictures.at(size_t(i))) ? 1 : 0;
}
// The picture as the game will show it, at half its size for the list (160 x 100 RGBA, each
// pixel the mean of four), in packer_result.
EMSCRIPTEN_KEEPALIVE int packer_preview(int i) {
    const datagen::Picture& p = packer.pictures.at(size_t(i)).picture;
    std::vector<uint8_t> rgb(size_t(datagen::PIXELS) * 3);
    pc::page_to_rgb(p.px.data(), p.pal.data(), rgb.data());
    constexpr size_t W = datagen::W / 2, H = datagen::H / 2;
    packer.result.assign(W * H * 4, 255);
    for (size_t y = 0; y < H; ++y)
        for (size_t x = 0; x < W; ++x)
            for (size_t c = 0; c < 3; ++c) {
                const size_t at = (2 * y * datagen::W + 2 * x) * 3 + c;
                const unsigned sum =
                    rgb[at] + rgb[at + 3] + rgb[at + datagen::W * 3] + rgb[at + datagen::W * 3 + 3];
                packer.result[(y * W + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
    return 1;
}

// The pictures' numbers easiest first (as many as were added), as uint32.
EMSCRIPTEN_KEEPALIVE const uint32_t* packer_order() {
    packer.order.clear();
    for (size_t i : pack::order_by_ease(packer.pictures)) packer.order.push_back(uint32_t(i));
    return packer.order.data();
}

// The pack of the chosen pictures in the given order (numbers from packer_add) as a bundle,
// in packer_result.
EMSCRIPTEN_KEEPALIVE int packer_finish(const uint32_t* chosen, int count) {
    std::vector<const pack::MadePicture*> pictures;
    for (int k = 0; k < count && pictures.size() < size_t(pack::PACK_PUZZLES); ++k) {
        if (chosen[k] >= packer.pictures.size()) {
            packer.error = "no such picture";
            return 0;
        }
        pictures.push_back(&packer.pictures[chosen[k]]);
    }
    if (pictures.empty() || packer.own.size() != size_t(pack::PACK_PUZZLES)) {
        packer.error = pictures.empty() ? "no pictures chosen" : "no pack begun";
        return 0;
    }
    packer.result = bundle::encode(pack::pack_entries(pictures, packer.own));
    return 1;
}

// A bundle checked by the game's own reader: 1, or 0 with the reason.
EMSCRIPTEN_KEEPALIVE int packer_check(const uint8_t* data, size_t size) {
    std::vector<bundle::Entry> entries;
    packer.error.clear();
    return bundle::decode(data, size, entries, packer.error) ? 1 : 0;
}

// The contact sheet of a bundle (ContactSheet's layout) in packer_result; its labels, one a
// line, in packer_error. 0 with the reason in packer_error when the bundle is refused.
EMSCRIPTEN_KEEPALIVE int packer_sheet(const uint8_t* data, size_t size) {
    pack::ContactSheet sheet;
    packer.error.clear();
    if (!pack::bundle_sheet(data, size, sheet, packer.error)) return 0;
    packer.result = std::move(sheet.rgba);
    for (const std::string& l : sheet.labels) packer.error += l + "\n";
    return 1;
}

} // extern "C"
