/*
 * Checks how a puzzle number becomes an archive name and record, and how that record's palette and
 * pixels reach a palette buffer and a page. The tests build small archives whose records each hold
 * one repeated value, so a single byte shows which record was loaded. Buffers are filled with
 * other values first, which makes untouched memory visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "graphics/pages.h"
#include "storage/archive.h"
#include "tests/support/game_fixture.h"

namespace {

class Archive : public GameFixture {
  protected:
    // An archive whose byte 0 is last and whose records are filled with their own number + 1
    // (palette and pixels); cut drops bytes from the end.
    static void write_archive(const char* name, uint8_t last, int records, size_t cut = 0) {
        // Braces make a vector of one byte with the value last; parentheses would make last zero
        // bytes.
        std::vector<uint8_t> bytes{last};
        for (int r = 0; r < records; ++r)
            bytes.insert(bytes.end(), ARCHIVE_RECORD_SIZE, static_cast<uint8_t>(r + 1));
        bytes.resize(bytes.size() - cut);
        put(name, bytes);
    }
};

// The first archive holds only 19 puzzles, so 19 is record 18 there and 20 opens the second. Below
// 1 the record wraps in its byte: 0 - 1 gives 255.
TEST_F(Archive, PuzzleNumbersMapToArchivesAndRecords) {
    struct Case {
        int16_t puzzle;
        const char* name;
        uint8_t record, result;
    };
    const Case cases[] = {{1, "PUZ.001", 0, 0},   {19, "PUZ.001", 18, 0}, {20, "PUZ.002", 0, 1},
                          {39, "PUZ.002", 19, 1}, {40, "PUZ.003", 0, 2},  {59, "PUZ.003", 19, 2},
                          {0, "PUZ.001", 255, 0}, {-1, "PUZ.001", 254, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.puzzle);
        // Cleared so that a name left by the case before cannot pass for this one's.
        game.archive_name.fill(0);
        EXPECT_EQ(select_puzzle_archive(c.puzzle), c.result);
        EXPECT_STREQ(game.archive_name.data(), c.name);
        EXPECT_EQ(game.archive_record, c.record);
    }
}

TEST_F(Archive, PuzzleSixtyAndAboveKeepThePreviousSelection) {
    select_puzzle_archive(25);
    for (int16_t puzzle : {int16_t{60}, int16_t{200}, int16_t{32767}}) {
        // 0 is also the result for the first archive, so only the name and record show that puzzle
        // 25's selection (record 25 - 20 = 5) was kept.
        EXPECT_EQ(select_puzzle_archive(puzzle), 0);
        EXPECT_STREQ(game.archive_name.data(), "PUZ.002");
        EXPECT_EQ(game.archive_record, 5);
    }
}

TEST_F(Archive, RecordAboveTheLastIsLoweredToIt) {
    // Ten records exist but byte 0 says 5, so the limit comes from that byte and not from the
    // file's length.
    write_archive("PUZ.001", 5, 10);
    EXPECT_EQ(load_archive_picture(9, 3, "PUZ.001", 1), 1);
    // Record 5 lies at 1 + 5 x 64768 = 323841 and holds the value 6.
    EXPECT_EQ(graphics.current_palette[0], 6);
    EXPECT_EQ(graphics.current_palette[767], 6);
    EXPECT_EQ(at(3, 0, 0), 6);
    EXPECT_EQ(at(3, 319, 199), 6);
    EXPECT_EQ(load_archive_picture(2, 3, "PUZ.001", 1), 1);
    EXPECT_EQ(at(3, 319, 199), 3);
}

TEST_F(Archive, PaletteFlagChoosesTheBuffer) {
    write_archive("PUZ.001", 1, 2);
    graphics.current_palette.fill(33);
    // Flag 0 sends the palette to fade_palette, 1 to current_palette; the pixels go to the page
    // either way.
    EXPECT_EQ(load_archive_picture(1, 2, "PUZ.001", 0), 1);
    EXPECT_EQ(graphics.current_palette[100], 33);
    EXPECT_EQ(graphics.fade_palette[100], 2);
    EXPECT_EQ(at(2, 160, 100), 2);
}

TEST_F(Archive, ShortRecordFillsWhatArrivesAndStillSucceeds) {
    write_archive("PUZ.001", 0, 1, 64000 - 320); // the palette and the first row only
    std::fill_n(page(3), 64000, uint8_t{99});
    EXPECT_EQ(load_archive_picture(0, 3, "PUZ.001", 1), 1);
    EXPECT_EQ(at(3, 319, 0), 1);
    EXPECT_EQ(at(3, 0, 1), 99);

    // K names records that are not there: nothing is read, the page keeps its contents.
    write_archive("PUZ.002", 9, 2);
    std::fill_n(page(3), 64000, uint8_t{99});
    graphics.current_palette.fill(7);
    // Record 9 would start at 1 + 9 x 64768 = 582913, past the file's 129537 bytes.
    EXPECT_EQ(load_archive_picture(9, 3, "PUZ.002", 1), 1);
    EXPECT_EQ(at(3, 0, 0), 99);
    EXPECT_EQ(graphics.current_palette[0], 7);
}

TEST_F(Archive, EmptyFileReadsRecordZeroAsNothing) {
    put("PUZ.003", {});
    std::fill_n(page(3), 64000, uint8_t{99});
    // With no byte 0 to read, the call still returns 1; only a missing file gives 0 in these
    // tests.
    EXPECT_EQ(load_archive_picture(4, 3, "PUZ.003", 1), 1);
    EXPECT_EQ(at(3, 10, 10), 99);
}

TEST_F(Archive, MissingFileChangesNothing) {
    std::fill_n(page(3), 64000, uint8_t{99});
    graphics.current_palette.fill(7);
    graphics.fade_palette.fill(8);
    EXPECT_EQ(load_archive_picture(0, 3, "PUZ.001", 1), 0);
    EXPECT_EQ(at(3, 10, 10), 99);
    EXPECT_EQ(graphics.current_palette[5], 7);
    EXPECT_EQ(graphics.fade_palette[5], 8);
}

TEST_F(Archive, PageCodesOutsideOneToFiveWriteTheScreen) {
    write_archive("PUZ.001", 0, 1);
    for (uint8_t code : {uint8_t{0}, uint8_t{6}, uint8_t{255}}) {
        std::fill_n(graphics.screen_memory, 64000, uint8_t{0});
        // Cleared for each code, so a picture that went to a page as well as the screen would
        // show.
        for (int p = 1; p <= 5; ++p) std::fill_n(page(p), 64000, uint8_t{0});
        EXPECT_EQ(load_archive_picture(0, code, "PUZ.001", 1), 1);
        EXPECT_EQ(graphics.screen_memory[0], 1) << int{code};
        EXPECT_EQ(graphics.screen_memory[63999], 1);
        for (int p = 1; p <= 5; ++p) EXPECT_EQ(at(p, 0, 0), 0);
    }
}

} // namespace
