// The forty puzzles as the player meets them: every piece can be placed by looking, they grow
// harder with their number, and the game's texts stay readable on every piece. The pictures
// are read back from the archives; the measure is the generator's (measure.h).
#include "tests/data/data_files.h"
#include "tools/datagen/motifs/measure.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace datatest {
namespace {

using datagen::PieceMeasure;

std::vector<Record> all_puzzles() {
    std::vector<Record> all;
    for (const char* name : {"PUZ.001", "PUZ.002", "PUZ.003"}) {
        for (Record& r : load_archive(name)) all.push_back(std::move(r));
    }
    return all;
}

std::vector<PieceMeasure> measures() {
    std::vector<PieceMeasure> out;
    for (const Record& r : all_puzzles())
        out.push_back(datagen::measure_pieces(r.px.data(), r.pal.data()));
    return out;
}

TEST(Puzzles, EveryPieceDiffersVisiblyFromEveryOther) {
    const std::vector<PieceMeasure> m = measures();
    ASSERT_EQ(m.size(), 40u);
    for (size_t n = 0; n < m.size(); ++n) {
        for (int p = 0; p < datagen::PIECES; ++p) {
            EXPECT_GE(m[n].nearest[size_t(p)], datagen::LOOKALIKE_DISTANCE)
                << "puzzle " << n + 1 << ": piece " << p << " (column " << p % 8 << ", row "
                << p / 8 << ") has a look-alike";
        }
    }
}

// Clarity is the mean distance of a puzzle's ten least distinct pieces to their nearest others.
TEST(Puzzles, GrowSubtlerWithTheirNumber) {
    const std::vector<PieceMeasure> m = measures();
    ASSERT_EQ(m.size(), 40u);
    // No puzzle is much clearer than the one before it.
    for (size_t n = 1; n < m.size(); ++n) {
        EXPECT_LE(m[n].clarity, m[n - 1].clarity * 1.15f)
            << "puzzle " << n + 1 << " is clearer than puzzle " << n;
    }
    // Each ten are clearer on average than the next ten.
    float decade[4] = {};
    for (size_t n = 0; n < m.size(); ++n) decade[n / 10] += m[n].clarity / 10.f;
    for (int d = 1; d < 4; ++d)
        EXPECT_GT(decade[d - 1], decade[d]) << "puzzles " << d * 10 + 1 << " to " << d * 10 + 10;
    // And every one of the first ten is clearer than every one of the last ten.
    float first_min = 1e9f, last_max = 0;
    for (size_t n = 0; n < 10; ++n) first_min = std::min(first_min, m[n].clarity);
    for (size_t n = 30; n < 40; ++n) last_max = std::max(last_max, m[n].clarity);
    EXPECT_GT(first_min, last_max);
}

// The counters are written in white at y 8 and the score in yellow at y 187, over whatever
// piece lies in those cells: rows 8 to 15 and 27 to 34 of any piece. A band is washed out when
// nearly a third of it is almost the text's own colour.
TEST(Puzzles, StatusTextsStayReadableOnEveryPiece) {
    const std::vector<Record> all = all_puzzles();
    ASSERT_EQ(all.size(), 40u);
    for (size_t n = 0; n < all.size(); ++n) {
        const Record& r = all[n];
        bool near_text[256];
        for (int i = 0; i < 256; ++i) {
            near_text[i] =
                datagen::colour_distance(&r.pal[size_t(i) * 3], &r.pal[255 * 3]) < 20.f ||
                datagen::colour_distance(&r.pal[size_t(i) * 3], &r.pal[225 * 3]) < 20.f;
        }
        int washed = 0;
        for (int p = 0; p < 40; ++p) {
            const int x0 = (p % 8) * 40, y0 = (p / 8) * 40;
            for (int band : {8, 27}) {
                int close = 0;
                for (int y = band; y < band + 8; ++y) {
                    for (int x = 0; x < 40; ++x)
                        close += near_text[r.px[size_t((y0 + y) * 320 + x0 + x)]];
                }
                washed += close * 10 > 320 * 3;
            }
        }
        EXPECT_LE(washed, 4) << "puzzle " << n + 1 << ": " << washed
                             << " of 80 text bands washed out";
    }
}

} // namespace
} // namespace datatest
