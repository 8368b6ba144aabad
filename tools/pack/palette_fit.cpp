/*
 * Turns 24-bit pictures into indexed ones that share a palette. fit_palette feeds the pixels of
 * every picture into one histogram, so a single quantisation chooses colours for them all, then
 * remaps pixels to positions in that palette and translates the positions into the game's free
 * indices. One picture takes a shorter path than several, since libimagequant may refine the
 * palette while it remaps. fit_palette_rgb is a front end that converts float pixels to bytes
 * first. The small owner structs release the library's objects on an early return.
 */
#include "tools/pack/palette_fit.h"

#include <libimagequant.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_set>

namespace pack {

namespace {

struct Attr {
    liq_attr* p = liq_attr_create();
    ~Attr() { liq_attr_destroy(p); }
};
// The pointer is null until a create call fills it, and the destructor skips null, so an error
// return halfway through the pictures releases just those that were made. Copying one would
// release the same image twice.
struct LiqImage {
    liq_image* p = nullptr;
    ~LiqImage() {
        if (p) liq_image_destroy(p);
    }
};
struct Hist {
    liq_histogram* p = nullptr;
    ~Hist() {
        if (p) liq_histogram_destroy(p);
    }
};
struct Result {
    liq_result* p = nullptr;
    ~Result() {
        if (p) liq_result_destroy(p);
    }
};

// Scales 0..255 to the DAC's 0..63, rounding to nearest: 255 gives 16192 / 255 = 63, 128 gives
// 8191 / 255 = 32, and 2 gives 253 / 255 = 0.
uint8_t to6(uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); }

// Palette entry k goes to the k-th free index, the same mapping the pixels get. With fewer entries
// than free indices, the leftover ones keep the colours pal came with.
void set_entries(const liq_palette& lp, const std::vector<uint8_t>& free_indices,
                 datagen::Palette& pal) {
    for (unsigned k = 0; k < lp.count && k < free_indices.size(); ++k) {
        const unsigned at = free_indices[k] * 3u;
        pal[at] = to6(lp.entries[k].r);
        pal[at + 1] = to6(lp.entries[k].g);
        pal[at + 2] = to6(lp.entries[k].b);
    }
}

// Counts distinct colours and gives up at the 4097th, so a picture rich in colour ends the scan
// early; exactly 4096 still counts as few.
bool few_colours(const uint8_t* rgb) {
    std::unordered_set<uint32_t> seen;
    for (int p = 0; p < datagen::PIXELS; ++p) {
        seen.insert(uint32_t(rgb[p * 3]) << 16 | uint32_t(rgb[p * 3 + 1]) << 8 | rgb[p * 3 + 2]);
        if (seen.size() > 4096) return false;
    }
    return true;
}

} // namespace

bool fit_palette(const std::vector<const uint8_t*>& rgb_images,
                 const std::vector<uint8_t>& free_indices, datagen::Palette& pal,
                 const std::vector<datagen::Picture*>& out, std::string& error) {
    // libimagequant parallelises with OpenMP, whose idle threads spin and starve the other
    // pictures' work; pictures are quantised in parallel one a thread instead.
    omp_set_num_threads(1);
    Attr attr;
    // The library takes limits of 2 to 256 colours, and a remapped pixel is one byte.
    if (!attr.p || free_indices.size() < 2 || free_indices.size() > 256 ||
        rgb_images.size() != out.size()) {
        error = "bad quantiser set-up";
        return false;
    }
    liq_set_max_colors(attr.p, int(free_indices.size()));
    // The DAC has 6 bits a component: no colour finer than that is worth a palette entry.
    liq_set_min_posterization(attr.p, 2);
    liq_set_speed(attr.p, 3);

    // libimagequant keeps a pointer to these pixels rather than a copy. Declared before images,
    // the buffers are destroyed after them.
    std::vector<std::vector<uint8_t>> rgba(rgb_images.size(),
                                           std::vector<uint8_t>(datagen::PIXELS * 4));
    std::vector<LiqImage> images(rgb_images.size());
    Hist hist;
    hist.p = liq_histogram_create(attr.p);
    for (size_t i = 0; i < rgb_images.size(); ++i) {
        for (int p = 0; p < datagen::PIXELS; ++p) {
            rgba[i][p * 4] = rgb_images[i][p * 3];
            rgba[i][p * 4 + 1] = rgb_images[i][p * 3 + 1];
            rgba[i][p * 4 + 2] = rgb_images[i][p * 3 + 2];
            rgba[i][p * 4 + 3] = 255;
        }
        images[i].p = liq_image_create_rgba(attr.p, rgba[i].data(), datagen::W, datagen::H, 0);
        if (!images[i].p || liq_histogram_add_image(hist.p, attr.p, images[i].p) != LIQ_OK) {
            error = "the quantiser cannot take the picture";
            return false;
        }
    }
    Result res;
    if (liq_histogram_quantize(hist.p, attr.p, &res.p) != LIQ_OK) {
        error = "the quantiser found no palette";
        return false;
    }
    liq_set_dithering_level(res.p, 1.0f);
    std::vector<uint8_t> remapped(datagen::PIXELS);
    if (images.size() == 1) {
        if (liq_write_remapped_image(res.p, images[0].p, remapped.data(), remapped.size()) !=
            LIQ_OK) {
            error = "the quantiser cannot remap the picture";
            return false;
        }
        // The remapped byte is a position in the quantiser's palette: with free indices 1 to 223,
        // position 0 becomes pixel 1 and position 222 becomes 223.
        for (int p = 0; p < datagen::PIXELS; ++p) out[0]->px[p] = free_indices[remapped[p]];
        // Read after remapping: libimagequant refines the palette while it remaps.
        set_entries(*liq_get_palette(res.p), free_indices, pal);
    } else {
        // Each remap would refine the palette for its own picture. Pictures that share one are
        // remapped against it held fixed, so they all use the same colours.
        const liq_palette shared = *liq_get_palette(res.p);
        for (size_t i = 0; i < images.size(); ++i) {
            Attr fixed_attr;
            // Capping the colours at the number fixed below leaves no room for the quantiser to
            // add its own.
            liq_set_max_colors(fixed_attr.p, int(shared.count));
            LiqImage img;
            img.p = liq_image_create_rgba(fixed_attr.p, rgba[i].data(), datagen::W, datagen::H, 0);
            for (unsigned k = 0; img.p && k < shared.count; ++k)
                liq_image_add_fixed_color(img.p, shared.entries[k]);
            Result one;
            if (!img.p || liq_image_quantize(img.p, fixed_attr.p, &one.p) != LIQ_OK) {
                error = "the quantiser cannot remap the picture";
                return false;
            }
            // Drawn pictures of few colours (the intro's frames) keep their flat areas clean;
            // photographs are dithered in full.
            liq_set_dithering_level(one.p, few_colours(rgb_images[i]) ? 0.25f : 1.0f);
            if (liq_write_remapped_image(one.p, img.p, remapped.data(), remapped.size()) !=
                LIQ_OK) {
                error = "the quantiser cannot remap the picture";
                return false;
            }
            // The fixed colours may come back in another order: find each in the shared palette.
            const liq_palette* lp = liq_get_palette(one.p);
            std::vector<uint8_t> to_shared(lp->count, 0);
            for (unsigned k = 0; k < lp->count; ++k) {
                // Nearest match by squared RGB distance: a colour that came back unchanged has
                // distance 0, and of equal distances the lowest j wins. The start value 1 << 30 is
                // above the greatest possible distance, 3 * 255 * 255 = 195075.
                int best = 0, best_d = 1 << 30;
                for (unsigned j = 0; j < shared.count; ++j) {
                    const int dr = lp->entries[k].r - shared.entries[j].r,
                              dg = lp->entries[k].g - shared.entries[j].g,
                              db = lp->entries[k].b - shared.entries[j].b;
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < best_d) {
                        best_d = d;
                        best = int(j);
                    }
                }
                to_shared[k] = static_cast<uint8_t>(best);
            }
            for (int p = 0; p < datagen::PIXELS; ++p)
                out[i]->px[p] = free_indices[to_shared[remapped[p]]];
        }
        set_entries(shared, free_indices, pal);
    }
    // Each picture takes the whole palette, entries outside free_indices included. An error return
    // comes before this and leaves pal as it was, though earlier pictures may already have new
    // pixels.
    for (datagen::Picture* pic : out) pic->pal = pal;
    return true;
}

void fit_palette_rgb(const std::vector<const datagen::RgbImage*>& images,
                     const std::vector<uint8_t>& free_indices, datagen::Palette& pal,
                     const std::vector<datagen::Picture*>& out) {
    // Sized in full before the loop, so the pointers collected in ptrs stay valid.
    std::vector<std::vector<uint8_t>> rgb(images.size(), std::vector<uint8_t>(datagen::PIXELS * 3));
    std::vector<const uint8_t*> ptrs;
    // Rounds a 0..1 component to 0..255 and clamps what lies outside: 0.5 gives 128, while 1.2
    // gives 306 and so 255.
    auto byte = [](float v) {
        const long c = std::lround(v * 255.f);
        return static_cast<uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c);
    };
    for (size_t i = 0; i < images.size(); ++i) {
        for (int p = 0; p < datagen::PIXELS; ++p) {
            rgb[i][p * 3] = byte(images[i]->px[p].r);
            rgb[i][p * 3 + 1] = byte(images[i]->px[p].g);
            rgb[i][p * 3 + 2] = byte(images[i]->px[p].b);
        }
        ptrs.push_back(rgb[i].data());
    }
    std::string error;
    if (!fit_palette(ptrs, free_indices, pal, out, error)) {
        std::fprintf(stderr, "quadrello-pack: intro pictures: %s\n", error.c_str());
    }
}

} // namespace pack
