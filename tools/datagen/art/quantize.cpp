/*
 * Turns true-colour images into indexed pictures that share one palette. quantize_like() counts
 * the source colours, splits them into boxes, refines the box centres, writes them to the free
 * indices and only then maps pixels to the nearest of them. The palette comes from palette_from
 * alone, so images may hold colours that had no say in it. Ties are broken by position throughout,
 * which keeps the result repeatable for the same input.
 */
#include "tools/datagen/art/quantize.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

// The clamp keeps each channel within 6 bits, which the packed table keys below rely on. 0.5 gives
// 31.5 and rounds to 32.
int to6(float v) {
    const int c = int(std::lround(v * 63.f));
    return c < 0 ? 0 : (c > 63 ? 63 : c);
}

// One occupied histogram cell. The list of bins stays fixed once built, since boxes refer to its
// entries by position.
struct Bin {
    int r = 0, g = 0, b = 0; // 6-bit
    uint32_t count = 0;
};

// A group of bins that will become one palette colour. lo and hi start reversed so that the first
// bin measured sets both.
struct Box {
    std::vector<int> bins;
    int lo[3] = {63, 63, 63}, hi[3] = {0, 0, 0};
    uint64_t weight = 0;
};

// Recomputes everything from the bin list, so it has to run after each change to that list; the
// choice of the next split reads lo, hi and weight. The weight counts pixels, not distinct
// colours.
void measure(Box& box, const std::vector<Bin>& bins) {
    for (int c = 0; c < 3; ++c) {
        box.lo[c] = 63;
        box.hi[c] = 0;
    }
    box.weight = 0;
    for (int i : box.bins) {
        const int v[3] = {bins[i].r, bins[i].g, bins[i].b};
        for (int c = 0; c < 3; ++c) {
            box.lo[c] = std::min(box.lo[c], v[c]);
            box.hi[c] = std::max(box.hi[c], v[c]);
        }
        box.weight += bins[i].count;
    }
}

// Green weighs most in what the eye sees as different.
int dist(int r1, int g1, int b1, int r2, int g2, int b2) {
    const int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    // Left squared, as it is only compared. A difference of 2 costs 16 in green but 8 in blue.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

std::vector<uint8_t> index_range(int first, int last, std::vector<int> without) {
    std::vector<uint8_t> out;
    // The counter is an int so that a last of 255 ends the loop; a uint8_t would wrap to 0. For
    // example, 0 to 5 without {2, 3} gives 0, 1, 4, 5.
    for (int i = first; i <= last; ++i) {
        if (std::find(without.begin(), without.end(), i) == without.end()) {
            out.push_back(static_cast<uint8_t>(i));
        }
    }
    return out;
}

void quantize(const std::vector<const RgbImage*>& images, const std::vector<uint8_t>& free_indices,
              Palette& pal, const std::vector<Picture*>& out, Dither dither) {
    quantize_like(images, images, free_indices, pal, out, dither);
}

void quantize_like(const std::vector<const RgbImage*>& palette_from,
                   const std::vector<const RgbImage*>& images,
                   const std::vector<uint8_t>& free_indices, Palette& pal,
                   const std::vector<Picture*>& out, Dither dither) {
    // Histogram at the DAC's own 6-bit resolution.
    std::vector<uint32_t> hist(64 * 64 * 64, 0);
    for (const RgbImage* img : palette_from) {
        // Packs three 6-bit channels into one key: (1, 2, 3) becomes 4096 + 128 + 3 = 4227.
        for (const Rgb& p : img->px) ++hist[(to6(p.r) << 12) | (to6(p.g) << 6) | to6(p.b)];
    }
    std::vector<Bin> bins;
    for (int k = 0; k < 64 * 64 * 64; ++k) {
        if (hist[k]) bins.push_back({k >> 12, (k >> 6) & 63, k & 63, hist[k]});
    }
    const size_t want = free_indices.size();
    std::vector<Box> boxes(1);
    for (size_t i = 0; i < bins.size(); ++i) boxes[0].bins.push_back(int(i));
    measure(boxes[0], bins);

    // Split the box with the largest weighted extent until there are enough colours.
    while (boxes.size() < want) {
        int best = -1;
        double best_score = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].bins.size() < 2) continue;
            int ext = 0;
            for (int c = 0; c < 3; ++c) ext = std::max(ext, boxes[i].hi[c] - boxes[i].lo[c]);
            // The root dampens sheer area: an extent of 10 over 400 pixels scores 200 and beats an
            // extent of 30 over 25 pixels, which scores 150.
            const double score = double(ext) * std::sqrt(double(boxes[i].weight));
            if (score > best_score) {
                best_score = score;
                best = int(i);
            }
        }
        // No box has two bins left, so there are fewer distinct colours than free indices. The
        // spare indices are blacked out below.
        if (best < 0) break;
        Box& box = boxes[best];
        int axis = 0;
        for (int c = 1; c < 3; ++c) {
            if (box.hi[c] - box.lo[c] > box.hi[axis] - box.lo[axis]) axis = c;
        }
        auto key = [&](int i) {
            return axis == 0 ? bins[i].r : (axis == 1 ? bins[i].g : bins[i].b);
        };
        // Comparing positions on equal keys gives a total order, so the cut does not depend on how
        // the sort treats ties.
        std::sort(box.bins.begin(), box.bins.end(),
                  [&](int a, int b) { return key(a) != key(b) ? key(a) < key(b) : a < b; });
        uint64_t half = box.weight / 2, acc = 0;
        size_t cut = 1;
        // Stops before the last bin so that both halves get at least one. Counts 1, 1, 1, 5 never
        // reach the half of 4 within the loop, and the cut falls at 3, leaving the heavy bin
        // alone.
        for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
            acc += bins[box.bins[i]].count;
            cut = i + 1;
            if (acc >= half) break;
        }
        Box other;
        other.bins.assign(box.bins.begin() + long(cut), box.bins.end());
        box.bins.resize(cut);
        measure(box, bins);
        measure(other, bins);
        // box refers into boxes, and this call may move the storage, so box must not be used after
        // it.
        boxes.push_back(std::move(other));
    }

    // Centres, then a few rounds of k-means over the bins.
    std::vector<double> cr(boxes.size()), cg(boxes.size()), cb(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        double sr = 0, sg = 0, sb = 0, n = 0;
        for (int k : boxes[i].bins) {
            sr += bins[k].r * double(bins[k].count);
            sg += bins[k].g * double(bins[k].count);
            sb += bins[k].b * double(bins[k].count);
            n += bins[k].count;
        }
        cr[i] = sr / n;
        cg[i] = sg / n;
        cb[i] = sb / n;
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<double> sr(boxes.size()), sg(boxes.size()), sb(boxes.size()), n(boxes.size());
        for (const Bin& bin : bins) {
            size_t best = 0;
            double bd = 1e18;
            for (size_t i = 0; i < boxes.size(); ++i) {
                const double dr = bin.r - cr[i], dg = bin.g - cg[i], db = bin.b - cb[i];
                // The same channel weights as dist(), in doubles because the centres are fractions
                // here.
                const double d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bd) {
                    bd = d;
                    best = i;
                }
            }
            sr[best] += bin.r * double(bin.count);
            sg[best] += bin.g * double(bin.count);
            sb[best] += bin.b * double(bin.count);
            n[best] += bin.count;
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A centre that attracted no bins stays where it was; dividing by its zero count would
            // ruin it.
            if (n[i] > 0) {
                cr[i] = sr[i] / n[i];
                cg[i] = sg[i] / n[i];
                cb[i] = sb[i] / n[i];
            }
        }
    }
    // Colours sorted by brightness so the palette reads as ramps in a paint program.
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions and leaves the centres in place. The darkest colour goes to the first entry
    // of free_indices.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double la = 3 * cr[a] + 4 * cg[a] + 2 * cb[a], lb = 3 * cr[b] + 4 * cg[b] + 2 * cb[b];
        return la != lb ? la < lb : a < b;
    });
    std::vector<int> used;
    for (size_t j = 0; j < want; ++j) {
        const uint8_t idx = free_indices[j];
        if (j < order.size()) {
            const size_t i = order[j];
            // Rounding can give two centres the same 6-bit colour; nearest() then settles on the
            // one listed first.
            pal[idx * 3] = uint8_t(std::lround(cr[i]));
            pal[idx * 3 + 1] = uint8_t(std::lround(cg[i]));
            pal[idx * 3 + 2] = uint8_t(std::lround(cb[i]));
            used.push_back(idx);
        } else {
            // Left out of used, so no pixel is given this index.
            pal[idx * 3] = pal[idx * 3 + 1] = pal[idx * 3 + 2] = 0;
        }
    }

    // One slot per 6-bit colour, filled on first use. It is 16 bits wide so that -1 stays distinct
    // from index 255, and it serves all images because pal no longer changes.
    std::vector<int16_t> cache(64 * 64 * 64, -1);
    auto nearest = [&](int r, int g, int b) {
        int16_t& c = cache[(r << 12) | (g << 6) | b];
        if (c < 0) {
            int best = used[0], bd = 1 << 30;
            for (int idx : used) {
                const int d = dist(r, g, b, pal[idx * 3], pal[idx * 3 + 1], pal[idx * 3 + 2]);
                if (d < bd) {
                    bd = d;
                    best = idx;
                }
            }
            c = int16_t(best);
        }
        return uint8_t(c);
    };

    for (size_t n = 0; n < images.size(); ++n) {
        const RgbImage& img = *images[n];
        Picture& pic = *out[n];
        // Error rows in 6-bit units, one pixel of margin either side.
        std::vector<float> err((W + 2) * 3 * 2, 0.f);
        for (int y = 0; y < H; ++y) {
            float* cur = &err[(y & 1) * (W + 2) * 3];
            float* nxt = &err[((y + 1) & 1) * (W + 2) * 3];
            // The two rows swap roles by the parity of y, so nxt still holds spent errors and must
            // be cleared before this row adds to it.
            std::fill(nxt, nxt + (W + 2) * 3, 0.f);
            const bool ltr = (y & 1) == 0;
            for (int i = 0; i < W; ++i) {
                // Every other row runs right to left, which keeps the spread error from drifting
                // to one side.
                const int x = ltr ? i : W - 1 - i;
                const Rgb& p = img.at(x, y);
                float want_c[3] = {p.r * 63.f, p.g * 63.f, p.b * 63.f};
                int q[3];
                for (int c = 0; c < 3; ++c) {
                    // The + 1 skips the margin, which lets the errors for x = -1 and x = W be
                    // stored without a bounds check.
                    if (dither == Dither::Diffuse) want_c[c] += cur[(x + 1) * 3 + c];
                    q[c] = std::clamp(int(std::lround(want_c[c])), 0, 63);
                }
                const uint8_t idx = nearest(q[0], q[1], q[2]);
                pic.at(x, y) = idx;
                if (dither != Dither::Diffuse) continue;
                const int dir = ltr ? 1 : -1;
                for (int c = 0; c < 3; ++c) {
                    // Damped a little so flat areas stay calm.
                    float e = (want_c[c] - float(pal[idx * 3 + c])) * 0.85f;
                    // An error of 10 is damped to 8.5 and then cut to 6, so a colour far from the
                    // palette does not smear across its neighbours.
                    e = std::clamp(e, -6.f, 6.f);
                    // The shares 7, 3, 5 and 1 add up to 16, so the whole of e is passed on. dir
                    // mirrors them so that they land on pixels not yet written.
                    cur[(x + 1 + dir) * 3 + c] += e * 7.f / 16.f;
                    nxt[(x + 1 - dir) * 3 + c] += e * 3.f / 16.f;
                    nxt[(x + 1) * 3 + c] += e * 5.f / 16.f;
                    nxt[(x + 1 + dir) * 3 + c] += e * 1.f / 16.f;
                }
            }
        }
    }
}

} // namespace datagen
