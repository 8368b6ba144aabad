/*
 * Measures how well the 40 x 40-pixel pieces of an indexed 320 x 200 picture can be told apart and
 * fitted together. Each measure first turns the palette into a Lab table and then works on mean
 * colours of small rectangles. Whole pieces are compared block by block at two sizes, borders as
 * rings, and neighbouring edges by how smoothly one piece continues another. puzzle_ease joins the
 * edge and broad results into one number. Nothing is kept between calls.
 */
#include "tools/datagen/motifs/measure.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

struct Lab {
    float l, a, b;
};

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float lab_f(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.f / 116.f; }

// A 6-bit DAC colour as the eye sees it on an sRGB screen (D65 white).
Lab to_lab(uint8_t r6, uint8_t g6, uint8_t b6) {
    const float r = linear(float(r6) / 63.f), g = linear(float(g6) / 63.f),
                b = linear(float(b6) / 63.f);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const float fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {116.f * fy - 16.f, 500.f * (fx - fy), 200.f * (fy - fz)};
}

} // namespace

// a and b each point at three 6-bit palette bytes, red, green, blue; values above 63 are not
// masked off.
float colour_distance(const uint8_t* a, const uint8_t* b) {
    const Lab u = to_lab(a[0], a[1], a[2]), v = to_lab(b[0], b[1], b[2]);
    return std::sqrt((u.l - v.l) * (u.l - v.l) + (u.a - v.a) * (u.a - v.a) +
                     (u.b - v.b) * (u.b - v.b));
}

namespace {

// Left squared so that measure_blocks can sum it and take a single root; callers that average
// plain distances take the root themselves.
float distance2(const Lab& u, const Lab& v) {
    return (u.l - v.l) * (u.l - v.l) + (u.a - v.a) * (u.a - v.a) + (u.b - v.b) * (u.b - v.b);
}

using LabTable = std::array<Lab, 256>;

LabTable lab_table(const uint8_t* pal) {
    LabTable lab;
    for (int i = 0; i < 256; ++i)
        lab[size_t(i)] = to_lab(pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]);
    return lab;
}

// The mean colour of a w x h rectangle of the picture.
Lab mean_lab(const uint8_t* px, const LabTable& lab, int x0, int y0, int w, int h) {
    // The rectangle must lie inside the picture and must not be empty, as nothing is clipped and
    // the sum is divided by w * h.
    Lab sum = {0, 0, 0};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const Lab& c = lab[px[y * 320 + x]];
            sum.l += c.l;
            sum.a += c.a;
            sum.b += c.b;
        }
    }
    const auto n = float(w * h);
    return {sum.l / n, sum.a / n, sum.b / n};
}

// Pieces as (40 / block)^2 block means, compared by the RMS of their blocks' distances.
PieceMeasure measure_blocks(const uint8_t* px, const uint8_t* pal, int block, float lookalike) {
    const LabTable lab = lab_table(pal);
    const int side = 40 / block, count = side * side;
    std::array<std::array<Lab, 100>, PIECES> blocks{};
    for (int p = 0; p < PIECES; ++p) {
        const int x0 = (p % 8) * 40, y0 = (p / 8) * 40;
        for (int b = 0; b < count; ++b)
            blocks[size_t(p)][size_t(b)] =
                mean_lab(px, lab, x0 + (b % side) * block, y0 + (b / side) * block, block, block);
    }
    PieceMeasure m;
    m.nearest.fill(1e9f);
    for (int p = 0; p < PIECES; ++p) {
        for (int q = p + 1; q < PIECES; ++q) {
            float sum = 0;
            for (int b = 0; b < count; ++b)
                sum += distance2(blocks[size_t(p)][size_t(b)], blocks[size_t(q)][size_t(b)]);
            const float d = std::sqrt(sum / float(count));
            m.nearest[size_t(p)] = std::min(m.nearest[size_t(p)], d);
            m.nearest[size_t(q)] = std::min(m.nearest[size_t(q)], d);
        }
    }
    // Sorted as a copy, because m.nearest is indexed by piece number.
    std::array<float, PIECES> sorted = m.nearest;
    std::sort(sorted.begin(), sorted.end());
    // Strictly below the limit, so a distance equal to it does not count.
    for (float d : m.nearest) m.lookalikes += d < lookalike;
    // clarity is the mean of the ten smallest nearest distances, so it follows the pieces easiest
    // to confuse and ignores the distinct ones.
    float sum = 0;
    for (int i = 0; i < 10; ++i) sum += sorted[size_t(i)];
    m.clarity = sum / 10.f;
    return m;
}

// A piece's border ring: 10 runs of 4 x 2 pixels along each edge, top, right, bottom, left.
std::array<Lab, 40> ring(const uint8_t* px, const LabTable& lab, int piece) {
    const int x0 = (piece % 8) * 40, y0 = (piece / 8) * 40;
    std::array<Lab, 40> r{};
    // The runs overlap at the corners: the first top run and the first left run share 2 x 2
    // pixels. Order matters, since measure_seams compares run i of one piece with run i of
    // another.
    for (int i = 0; i < 10; ++i) {
        r[size_t(i)] = mean_lab(px, lab, x0 + i * 4, y0, 4, 2);
        r[size_t(10 + i)] = mean_lab(px, lab, x0 + 38, y0 + i * 4, 2, 4);
        r[size_t(20 + i)] = mean_lab(px, lab, x0 + i * 4, y0 + 38, 4, 2);
        r[size_t(30 + i)] = mean_lab(px, lab, x0, y0 + i * 4, 2, 4);
    }
    return r;
}

// How badly piece b continues piece a across a's right edge (right true) or bottom edge, as
// an eye judges it: both sides in five runs of 8 x 4 pixels, each in its mean colour.
float edge_cost(const uint8_t* px, const LabTable& lab, int a, int b, bool right) {
    const int ax = (a % 8) * 40, ay = (a / 8) * 40, bx = (b % 8) * 40, by = (b / 8) * 40;
    float sum = 0;
    for (int i = 0; i < 40; i += 8) {
        // For a = 0, b = 1 and right true, columns 36 to 39 are set against columns 40 to 43, in
        // runs starting at rows 0, 8, 16, 24 and 32.
        const Lab last = right ? mean_lab(px, lab, ax + 36, ay + i, 4, 8)
                               : mean_lab(px, lab, ax + i, ay + 36, 8, 4);
        const Lab first =
            right ? mean_lab(px, lab, bx, by + i, 4, 8) : mean_lab(px, lab, bx + i, by, 8, 4);
        sum += std::sqrt(distance2(last, first));
    }
    return sum / 5.f;
}

} // namespace

PieceMeasure measure_pieces(const uint8_t* px, const uint8_t* pal) {
    return measure_blocks(px, pal, 4, LOOKALIKE_DISTANCE);
}

PieceMeasure measure_broad(const uint8_t* px, const uint8_t* pal) {
    return measure_blocks(px, pal, 8, BROAD_LOOKALIKE_DISTANCE);
}

SeamMeasure measure_seams(const uint8_t* px, const uint8_t* pal) {
    const LabTable lab = lab_table(pal);
    std::array<std::array<Lab, 40>, PIECES> rings{};
    for (int p = 0; p < PIECES; ++p) rings[size_t(p)] = ring(px, lab, p);
    SeamMeasure m;
    m.nearest.fill(1e9f);
    for (int p = 0; p < PIECES; ++p) {
        for (int q = p + 1; q < PIECES; ++q) {
            float sum = 0;
            // A mean of plain distances, not the RMS of measure_blocks, so one strongly differing
            // run weighs less here.
            for (size_t i = 0; i < 40; ++i)
                sum += std::sqrt(distance2(rings[size_t(p)][i], rings[size_t(q)][i]));
            const float d = sum / 40.f;
            m.nearest[size_t(p)] = std::min(m.nearest[size_t(p)], d);
            m.nearest[size_t(q)] = std::min(m.nearest[size_t(q)], d);
        }
    }
    for (float d : m.nearest) m.twins += d < SEAM_TWIN_DISTANCE;
    return m;
}

EdgeMeasure measure_edges(const uint8_t* px, const uint8_t* pal) {
    const LabTable lab = lab_table(pal);
    std::array<std::array<float, PIECES>, PIECES> across{}, down{};
    for (int a = 0; a < PIECES; ++a) {
        for (int b = 0; b < PIECES; ++b) {
            // The huge diagonal keeps a piece from ever counting as its own neighbour, which lets
            // found test every c without a special case. The tables are directional: across[a][b]
            // puts b to the right of a.
            across[size_t(a)][size_t(b)] = a == b ? 1e9f : edge_cost(px, lab, a, b, true);
            down[size_t(a)][size_t(b)] = a == b ? 1e9f : edge_cost(px, lab, a, b, false);
        }
    }
    EdgeMeasure m;
    // An edge is found when each of its two pieces is the other's best continuation there.
    auto found = [](const std::array<std::array<float, PIECES>, PIECES>& cost, int a, int b) {
        // Rivals must cost more than the true pair by over EDGE_MARGIN, whether they would replace
        // b beside a or a beside b; a near tie means not found.
        const float margin = cost[size_t(a)][size_t(b)] + EDGE_MARGIN;
        for (int c = 0; c < PIECES; ++c) {
            if (c != b && cost[size_t(a)][size_t(c)] <= margin) return false;
            if (c != a && cost[size_t(c)][size_t(b)] <= margin) return false;
        }
        return true;
    };
    for (int p = 0; p < PIECES; ++p) {
        // The last column has no right neighbour and the last row none below, so 40 pieces have 35
        // + 32 = 67 inner edges at most.
        if (p % 8 != 7) m.found += found(across, p, p + 1);
        if (p < 32) m.found += found(down, p, p + 8);
    }
    // The greedy solver, from the top left piece, row by row.
    std::array<int, PIECES> placed{};
    std::array<bool, PIECES> used{};
    // Piece 0 is given: placed starts zeroed, so cell 0 already holds it, and it counts as the
    // first correct placement.
    used[0] = true;
    m.placed = 1;
    for (int cell = 1; cell < PIECES; ++cell) {
        int best = -1;
        float best_cost = 0;
        for (int c = 0; c < PIECES; ++c) {
            if (used[size_t(c)]) continue;
            float cost = 0;
            // Costs are taken against the pieces the solver put there, right or wrong, so an early
            // mistake carries into later cells. Cells in the first row or column have just one
            // neighbour to go by.
            if (cell % 8 != 0) cost += across[size_t(placed[size_t(cell - 1)])][size_t(c)];
            if (cell >= 8) cost += down[size_t(placed[size_t(cell - 8)])][size_t(c)];
            // On equal cost the lower piece number stays.
            if (best < 0 || cost < best_cost) {
                best = c;
                best_cost = cost;
            }
        }
        placed[size_t(cell)] = best;
        used[size_t(best)] = true;
        // Piece numbers are their home cells, so a match means the piece is in its right place.
        m.placed += best == cell;
    }
    return m;
}

int puzzle_ease(const uint8_t* px, const uint8_t* pal) {
    // Higher is easier. 60 edges found and 5 broad look-alikes give 60 - 15 = 45; many look-alikes
    // can take it below zero.
    return measure_edges(px, pal).found - 3 * measure_broad(px, pal).lookalikes;
}

} // namespace datagen
