/*
 * Checks how list_files fills the shared file_selector from the current directory, which
 * HeadlessTest has just created empty. The tests write small files, list them by mask and compare
 * the count and the slots. Names fill the table from slot 0 in sorted order, and a slot without a
 * file reads ">". Comparing the whole table also shows a name left in a later slot.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "text/file_selector.h"

namespace intro_test {
namespace {

class FileListTest : public HeadlessTest {
  protected:
    static std::vector<std::string> slots() {
        std::vector<std::string> out;
        for (const auto& s : file_selector.file_list) out.emplace_back(s.data());
        return out;
    }
    static std::vector<std::string> empty_slots(size_t from) {
        // The unsigned subtraction needs from to be no larger than FILE_LIST_SLOTS.
        return std::vector<std::string>(FILE_LIST_SLOTS - from, ">");
    }
};

TEST_F(FileListTest, NoFileLeavesEverySlotEmpty) {
    // A file outside the mask, so the empty result comes from the filter and not from an empty
    // directory.
    write_file("PUZHIGH.DAT", {1});
    list_files("*.PGS");
    EXPECT_EQ(file_selector.file_count, 0);
    EXPECT_EQ(slots(), empty_slots(0));
}

TEST_F(FileListTest, MasksPickTheirFilesSorted) {
    for (const char* n : {"B.PGS", "A.PGS", "GAME10.PGS", "GAME1.PGS", "GAME2.DAT", "X.PG"})
        write_file(n, {0});
    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    // GAME1.PGS comes before GAME10.PGS because the dot sorts below the digit 0.
    const std::vector<Case> cases = {
        {"*.PGS", {"A.PGS", "B.PGS", "GAME1.PGS", "GAME10.PGS"}},
        {"*.pgs", {"A.PGS", "B.PGS", "GAME1.PGS", "GAME10.PGS"}},
        {"GAME?.*", {"GAME1.PGS", "GAME2.DAT"}},
        {"*.DAT", {"GAME2.DAT"}},
        {"NOTHING.*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        list_files(c.mask);
        auto expected = c.names;
        const auto rest = empty_slots(c.names.size());
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(file_selector.file_count, static_cast<int16_t>(c.names.size()));
        EXPECT_EQ(slots(), expected);
    }
}

TEST_F(FileListTest, NineteenNamesAtMostAndTheLastSlotStaysEmpty) {
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) {
        char n[24];
        std::snprintf(n, sizeof n, "SAVE%02d.PGS", i);
        write_file(n, {0});
        names.emplace_back(n);
    }
    list_files("*.PGS");
    EXPECT_EQ(file_selector.file_count, 19);
    // SAVE00 to SAVE18 remain, and the ">" added next makes 20 entries, the full table.
    names.resize(19);
    names.emplace_back(">");
    EXPECT_EQ(slots(), names);

    // A second listing starts afresh.
    for (int i = 0; i < 25; ++i) {
        char n[24];
        std::snprintf(n, sizeof n, "SAVE%02d.PGS", i);
        std::remove(n);
    }
    write_file("ONLY.PGS", {0});
    list_files("*.PGS");
    EXPECT_EQ(file_selector.file_count, 1);
    EXPECT_EQ(slots()[0], "ONLY.PGS");
    // Slot 1 held SAVE01.PGS after the first listing, so this shows it was cleared.
    EXPECT_EQ(slots()[1], ">");
}

// Only regular files with valid 8.3 names are listed, upper-cased; nothing else reaches a slot.
TEST_F(FileListTest, OddNamesAreSkipped) {
    for (const char* n : {"lower.pgs", "ABCDEFGH.PGS", "TOOLONGNAME.PGS", "A.B.PGS", ".HIDDEN.PGS",
                          "SP ACE.PGS", "TAB\t.PGS", "UML\xC3\xA4.PGS"})
        write_file(n, {0});
    std::filesystem::create_directory("DIR.PGS");
    // The link's own name is valid and its target is listed, so only being a link can keep it out.
    ASSERT_EQ(symlink("ABCDEFGH.PGS", "LINK.PGS"), 0);
    list_files("*.PGS");
    EXPECT_EQ(file_selector.file_count, 2);
    EXPECT_EQ(slots()[0], "ABCDEFGH.PGS");
    EXPECT_EQ(slots()[1], "LOWER.PGS");
    EXPECT_EQ(slots()[2], ">");
}

} // namespace
} // namespace intro_test
