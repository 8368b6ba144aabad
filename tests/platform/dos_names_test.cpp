/*
 * Two tables drive these tests: one passes names through dos_name_normalise, the other pairs masks
 * with names for dos_mask_match, and neither sets up a folder or the machine.
 */
#include <gtest/gtest.h>

#include "platform/machine/dos_names.h"

namespace {

struct NameCase {
    const char* name;
    const char* normalised; // nullptr: not a valid 8.3 name
};

TEST(DosNames, ValidatesAndUpperCases) {
    const NameCase cases[] = {
        {"PUZ.001", "PUZ.001"},
        {"puz.001", "PUZ.001"},
        {"PUZHIGH.DAT", "PUZHIGH.DAT"},
        {"PUZH.1", "PUZH.1"},
        {"Save_1.pgs", "SAVE_1.PGS"},
        {"NOEXT", "NOEXT"},
        {"ABCDEFGH.IJK", "ABCDEFGH.IJK"},
        {"ABCDEFGHI.PGS", nullptr},
        {"A.PGSX", nullptr},
        {".hidden", nullptr},
        {"A..B", nullptr},
        {"A.", nullptr},
        {"", nullptr},
        {"../X.PGS", nullptr},
        {"DIR/X.PGS", nullptr},
        {"A B.PGS", nullptr},
        {"A*.PGS", nullptr},
        {"A.B.C", nullptr},
    };
    for (const auto& c : cases) {
        // Thirteen bytes take the longest name, 8 + 1 + 3 characters, and its closing zero;
        // ABCDEFGH.IJK fills them exactly.
        char out[13] = {};
        const bool ok = pc::dos_name_normalise(c.name, out);
        EXPECT_EQ(ok, c.normalised != nullptr) << c.name;
        // EXPECT_EQ does not stop the test, so a name accepted against the table still gets here;
        // the second condition keeps its null entry out of the comparison.
        if (ok && c.normalised) {
            EXPECT_STREQ(out, c.normalised) << c.name;
        }
    }
}

TEST(DosNames, MasksMatchNameAndExtensionApart) {
    struct MaskCase {
        const char* mask;
        const char* name;
        bool match;
    };
    // A ? may also stand for no character at the end of the name part, so PUZ?.001 matches both
    // PUZX.001 and PUZ.001.
    const MaskCase cases[] = {
        {"*.PGS", "GAME.PGS", true},    {"*.PGS", "GAME.PG", false},   {"*.PGS", "GAME", false},
        {"*.pgs", "GAME.PGS", true},    {"*.*", "PUZH.12", true},      {"PUZH.*", "PUZH.40", true},
        {"PUZ?.001", "PUZX.001", true}, {"PUZ?.001", "PUZ.001", true}, {"*.PGS", "X.PGSS", false},
        {"A*.PGS", "ABC.PGS", true},    {"A*.PGS", "BBC.PGS", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc::dos_mask_match(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

} // namespace
