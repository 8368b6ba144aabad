// The forty puzzles as the player meets them: every piece can be placed by looking, no two can
// swap unseen, they grow harder with their number, and the game's texts stay readable on every
// piece. The pictures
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

// Swapped, two pieces must leave a seam that shows it: no two border rings alike.
TEST(Puzzles, NoTwoPiecesSwapWithoutChangingASeam) {
    const std::vector<Record> all = all_puzzles();
    ASSERT_EQ(all.size(), 40u);
    for (size_t n = 0; n < all.size(); ++n) {
        const datagen::SeamMeasure m = datagen::measure_seams(all[n].px.data(), all[n].pal.data());
        for (int p = 0; p < datagen::PIECES; ++p) {
            EXPECT_GE(m.nearest[size_t(p)], datagen::SEAM_TWIN_DISTANCE)
                << "puzzle " << n + 1 << ": piece " << p << " (column " << p % 8 << ", row "
                << p / 8 << ") has a seamless twin";
        }
    }
}

// Seen from afar, where speckle and dither no longer tell pieces apart, few pieces are alike:
// at most two in each of the first twenty puzzles, at most eight in any.
TEST(Puzzles, FewLookAlikesAsSeenFromAfar) {
    const std::vector<Record> all = all_puzzles();
    ASSERT_EQ(all.size(), 40u);
    for (size_t n = 0; n < all.size(); ++n) {
        const PieceMeasure m = datagen::measure_broad(all[n].px.data(), all[n].pal.data());
        EXPECT_LE(m.lookalikes, n < 20 ? 2 : 8) << "puzzle " << n + 1;
    }
}

// The order is the player's: easiest first by the edges that plainly match (measure.h), with
// room for the eye among puzzles close in it.
TEST(Puzzles, GrowHarderWithTheirNumber) {
    const std::vector<Record> all = all_puzzles();
    ASSERT_EQ(all.size(), 40u);
    std::vector<int> ease;
    for (const Record& r : all) ease.push_back(datagen::puzzle_ease(r.px.data(), r.pal.data()));
    // No puzzle much easier than the one before it.
    for (size_t n = 1; n < ease.size(); ++n)
        EXPECT_LE(ease[n], ease[n - 1] + 8) << "puzzle " << n + 1 << " is easier than puzzle " << n;
    // Each ten are easier on average than the next ten.
    int decade[4] = {};
    for (size_t n = 0; n < ease.size(); ++n) decade[n / 10] += ease[n];
    for (int d = 1; d < 4; ++d)
        EXPECT_GT(decade[d - 1], decade[d]) << "puzzles " << d * 10 + 1 << " to " << d * 10 + 10;
    // And every one of the first ten is easier than every one of the last ten.
    EXPECT_GT(*std::min_element(ease.begin(), ease.begin() + 10),
              *std::max_element(ease.begin() + 30, ease.end()));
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
