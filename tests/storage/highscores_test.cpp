/*
 * Checks the high score tables in memory and their files on disk through real loads, insertions
 * and saves. Both tables hold eight entries in ascending order, so the best score sits in slot 7
 * and slot 0 is the one a new entry replaces. The tests set fields of the global game state, call
 * an insert, refresh, load or save function, and then look at the global tables, the changed flag
 * and the raw file bytes. The current puzzle number picks the puzzle file, so it has to be set
 * before any of those calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/machine/dos_names.h"
#include "storage/highscores.h"
#include "tests/support/game_fixture.h"

namespace {

class Highscores : public GameFixture {
  protected:
    // The base fixture goes first; the name and puzzle number set afterwards are what the tests
    // rely on when they look for "ANNA" and PUZH.3.
    void SetUp() override {
        GameFixture::SetUp();
        copy_string(game.player_name.data(), PLAYER_NAME_SIZE, "ANNA");
        game.current_puzzle = 3;
    }
    // Lists the scores in slot order without sorting them, so a comparison with a list also checks
    // the order of the table.
    static std::vector<int32_t> scores(const HighscoreTable& t) {
        std::vector<int32_t> s;
        for (const auto& e : t) s.push_back(e.score);
        return s;
    }
    static std::string name(const HighscoreEntry& e) {
        // One byte more than the name field, because a field read from a file may have no zero in
        // it and the text still needs its own.
        char text[HIGHSCORE_NAME_SIZE + 1];
        name_to_text(e, text);
        return text;
    }
};

TEST_F(Highscores, DefaultTablesWriteOnlyTheNameAndItsZero) {
    // Only the puzzle table gets the filler. "ZENTORIKA" takes bytes 0 to 8 and its zero byte 9,
    // so byte 10 is the first one a reset must leave alone: 'X' here, still 0 in the total table.
    for (auto& e : highscores.puzzle_highscores) e.name.fill('X');
    reset_puzzle_highscores();
    reset_total_highscores();
    for (int i = 0; i < HIGHSCORE_SLOTS; ++i) {
        const HighscoreEntry& p = highscores.puzzle_highscores[static_cast<size_t>(i)];
        const HighscoreEntry& t = highscores.total_highscores[static_cast<size_t>(i)];
        EXPECT_EQ(name(p), "ZENTORIKA");
        EXPECT_EQ(p.name[10], 'X'); // the rest of the field keeps what it held
        // Slot 0 starts at 2000 and slot 7 at 9000.
        EXPECT_EQ(p.score, 2000 + 1000 * i);
        EXPECT_EQ(t.score, 2000 + 1000 * i);
        EXPECT_EQ(p.time, 0.0);
        EXPECT_EQ(p.count, 0);
        // The two default tables differ here: a puzzle entry starts with count 0, a total entry
        // with count 1.
        EXPECT_EQ(t.count, 1);
        EXPECT_EQ(t.name[10], 0);
    }
}

// The new entry replaces slot 0, the default 2000, whatever its score, and then climbs past each
// lower score. 5500 passes 3000, 4000 and 5000 and stops in slot 3. An entry that stays in slot 0
// of this sorted table leaves the changed flag at 0 and writes no file, although the table in
// memory holds it.
TEST_F(Highscores, InsertionAgainstTheDefaultTable) {
    struct Case {
        int32_t score;
        std::vector<int32_t> slots;
        bool written;
        int new_slot;
    };
    const Case cases[] = {
        {5500, {3000, 4000, 5000, 5500, 6000, 7000, 8000, 9000}, true, 3},
        {3000,
         {3000, 3000, 4000, 5000, 6000, 7000, 8000, 9000},
         false,
         0}, // does not pass an equal
        {1500, {1500, 3000, 4000, 5000, 6000, 7000, 8000, 9000}, false, 0},
        {-5, {-5, 3000, 4000, 5000, 6000, 7000, 8000, 9000}, false, 0},
        {std::numeric_limits<int32_t>::min(),
         {std::numeric_limits<int32_t>::min(), 3000, 4000, 5000, 6000, 7000, 8000, 9000},
         false,
         0},
        {99999, {3000, 4000, 5000, 6000, 7000, 8000, 9000, 99999}, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Without this the file written by the 5500 case would still be there for the cases that
        // expect none.
        std::filesystem::remove("PUZH.3");
        reset_puzzle_highscores();
        game.score = c.score;
        insert_puzzle_highscore();
        EXPECT_EQ(scores(highscores.puzzle_highscores), c.slots);
        EXPECT_EQ(highscores.highscores_changed, c.written ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists("PUZH.3"), c.written);
        EXPECT_EQ(name(highscores.puzzle_highscores[static_cast<size_t>(c.new_slot)]), "ANNA");
    }
}

// The new 5000 climbs past 3000 and 4000 and stops below the older 5000, which stays in slot 3.
TEST_F(Highscores, EqualScoreRanksBelowTheOlderEntry) {
    reset_puzzle_highscores();
    game.score = 5000;
    insert_puzzle_highscore();
    EXPECT_EQ(name(highscores.puzzle_highscores[2]), "ANNA");
    EXPECT_EQ(name(highscores.puzzle_highscores[3]), "ZENTORIKA");
    EXPECT_EQ(highscores.puzzle_highscores[3].score, 5000);
}

TEST_F(Highscores, PuzzleFileIsTheTableImageByteForByte) {
    reset_puzzle_highscores();
    game.score = 5500;
    // The moves end up in the entry's count and the time units, as a double, in its time.
    game.moves = 123;
    game.time_units = 45;
    insert_puzzle_highscore();
    const std::vector<uint8_t> file = get("PUZH.3");
    ASSERT_EQ(file.size(), 280u);

    std::vector<uint8_t> expected;
    // Appends one entry of 35 bytes: 21 for the name, 4 for the score, 8 for the time and 2 for
    // the count, so eight entries make the 280 bytes. Shifting puts the low byte first on any
    // host, which keeps the expected image independent of the machine's own byte order.
    auto entry = [&](const char* name_bytes, size_t name_len, int32_t score, uint64_t time_bits,
                     uint16_t count) {
        std::vector<uint8_t> n(21, 0);
        // The length is passed in because the name bytes can contain a zero in the middle, where a
        // string copy would stop.
        std::memcpy(n.data(), name_bytes, name_len);
        expected.insert(expected.end(), n.begin(), n.end());
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(static_cast<uint32_t>(score) >> (8 * i)));
        for (int i = 0; i < 8; ++i) expected.push_back(static_cast<uint8_t>(time_bits >> (8 * i)));
        expected.push_back(static_cast<uint8_t>(count));
        expected.push_back(static_cast<uint8_t>(count >> 8));
    };
    // The names move as strings: "ANNA" over "ZENTORIKA" leaves "RIKA" behind its zero in
    // every slot it passed, and "ZENTORIKA" covers that again where it moved down.
    const char zentorika[] = "ZENTORIKA";
    const char anna_over[] = "ANNA\0RIKA";
    entry(zentorika, 10, 3000, 0, 0);
    entry(zentorika, 10, 4000, 0, 0);
    entry(zentorika, 10, 5000, 0, 0);
    entry(anna_over, 10, 5500, 0x4046800000000000ull, 123); // 45.0
    // Slots 4 to 7 hold 6000 to 9000; the new entry never passed them.
    for (int s = 4; s < 8; ++s) entry(zentorika, 10, 2000 + 1000 * s, 0, 0);
    EXPECT_EQ(file, expected);
}

// The count field has another meaning here: it holds the puzzle number, not the moves. The time
// stays 0.0 although time units are set, and 12345 beats 9000 and so lands in slot 7. No puzzle
// file may appear beside the total file.
TEST_F(Highscores, TotalEntryTakesTheTotalAndThePuzzleNumber) {
    reset_total_highscores();
    game.current_puzzle = 7;
    game.total_score = 12345;
    game.time_units = 99;
    insert_total_highscore();
    const HighscoreEntry& top = highscores.total_highscores[7];
    EXPECT_EQ(name(top), "ANNA");
    EXPECT_EQ(top.score, 12345);
    EXPECT_EQ(top.count, 7);
    EXPECT_EQ(top.time, 0.0);
    EXPECT_EQ(get("PUZHIGH.DAT").size(), 280u);
    EXPECT_FALSE(std::filesystem::exists("PUZH.7"));
}

TEST_F(Highscores, FilesGoBackAndForthAndMissingOnesGiveDefaults) {
    // A load reports a missing file with -1; the refresh below then starts from the default table,
    // whose 2000 in slot 0 gives way to the zero entry.
    EXPECT_EQ(load_puzzle_highscores(), -1);
    EXPECT_EQ(load_total_highscores(), -1);
    game.score = 0;
    refresh_puzzle_highscores(); // the menu's zero entry: nothing visible changes, no file
    EXPECT_EQ(scores(highscores.puzzle_highscores),
              (std::vector<int32_t>{0, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    EXPECT_FALSE(std::filesystem::exists("PUZH.3"));

    highscores.puzzle_highscores[5].score = 6500;
    highscores.puzzle_highscores[5].time = 12.0;
    // The largest 16-bit value, which would come back as -1 if the count were read as signed.
    highscores.puzzle_highscores[5].count = 65535;
    EXPECT_EQ(save_puzzle_highscores(), 0);
    const HighscoreTable saved = highscores.puzzle_highscores;
    // Clears the tables so that the values checked below can only have come from the file.
    highscores = HighscoreState{};
    EXPECT_EQ(load_puzzle_highscores(), 0);
    EXPECT_EQ(scores(highscores.puzzle_highscores), scores(saved));
    EXPECT_EQ(highscores.puzzle_highscores[5].time, 12.0);
    EXPECT_EQ(highscores.puzzle_highscores[5].count, 65535);
    // Another puzzle number is another file.
    game.current_puzzle = 12;
    EXPECT_EQ(load_puzzle_highscores(), -1);
    EXPECT_EQ(save_puzzle_highscores(), 0);
    EXPECT_TRUE(std::filesystem::exists("PUZH.12"));
}

// The 40 bytes cover slot 0 whole (35 bytes) and the first five name bytes of slot 1. A load of a
// short file still returns 0 and overwrites only as many bytes as the file has, so the table has
// to hold the defaults beforehand.
TEST_F(Highscores, ShortFileFillsOnlyTheBeginning) {
    reset_puzzle_highscores();
    std::vector<uint8_t> bytes(40, 0);
    // Four bytes, so the zero after "BEA" is copied too; "LUKAS" below goes in without one and
    // runs on into the old name.
    std::memcpy(bytes.data(), "BEA", 4);
    bytes[21] = 0x10; // score 16
    std::memcpy(bytes.data() + 35, "LUKAS", 5);
    put("PUZH.3", bytes);
    EXPECT_EQ(load_puzzle_highscores(), 0);
    EXPECT_EQ(name(highscores.puzzle_highscores[0]), "BEA");
    EXPECT_EQ(highscores.puzzle_highscores[0].score, 16);
    // Slot 1: five name bytes from the file over "ZENTORIKA", the rest as it was.
    EXPECT_EQ(name(highscores.puzzle_highscores[1]), "LUKASRIKA");
    EXPECT_EQ(highscores.puzzle_highscores[1].score, 3000);
    EXPECT_EQ(highscores.puzzle_highscores[7].score, 9000);
}

TEST_F(Highscores, HostileFileIsSortedAndStaysInsideItsSlots) {
    // Descending scores, names with no zero at all, times that are no whole number.
    std::vector<uint8_t> bytes(280, 'Q');
    // Not a number, infinity, values far outside the 32-bit range, values just past either end of
    // it, and two ordinary fractions.
    const double times[8] = {
        std::nan(""), 1e300,         -1e300, std::numeric_limits<double>::infinity(),
        2147483648.0, -2147483649.0, 12.9,   -7.9};
    for (int s = 0; s < 8; ++s) {
        uint8_t* p = bytes.data() + 35 * s;
        const auto score = static_cast<uint32_t>(9000 - 1000 * s);
        // The score starts at byte 21 of an entry and the time at byte 25. The name and the two
        // count bytes keep their 'Q'.
        for (int i = 0; i < 4; ++i) p[21 + i] = static_cast<uint8_t>(score >> (8 * i));
        uint64_t bits = 0;
        std::memcpy(&bits, &times[s], 8);
        for (int i = 0; i < 8; ++i) p[25 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    put("PUZH.3", bytes);
    ASSERT_EQ(load_puzzle_highscores(), 0);
    // The name must end at the 21 bytes of its field and not run on into the score.
    EXPECT_EQ(name(highscores.puzzle_highscores[3]), std::string(21, 'Q'));
    game.score = 0;
    insert_puzzle_highscore();
    // Slot 0 (9000) gave way to the new entry; the rest ends ascending.
    EXPECT_EQ(scores(highscores.puzzle_highscores),
              (std::vector<int32_t>{0, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    // The new entry itself stays in slot 0, but putting the other entries in order counts as a
    // change too.
    EXPECT_EQ(highscores.highscores_changed, 1);
    EXPECT_EQ(name(highscores.puzzle_highscores[7]), std::string(21, 'Q'));
    EXPECT_EQ(name(highscores.puzzle_highscores[0]), "ANNA");
    // The shown times: truncated, with what does not fit clamped instead of converted.
    EXPECT_EQ(time_to_int(std::nan("")), 0);
    EXPECT_EQ(time_to_int(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(time_to_int(-1e300), std::numeric_limits<int32_t>::min());
    // Infinity gives 0 like a value that is not a number, while a finite 1e300 is clamped to the
    // largest value.
    EXPECT_EQ(time_to_int(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(time_to_int(2147483648.0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(time_to_int(-2147483649.0), std::numeric_limits<int32_t>::min());
    // The fraction is cut off toward zero, so -7.9 becomes -7 and not -8.
    EXPECT_EQ(time_to_int(12.9), 12);
    EXPECT_EQ(time_to_int(-7.9), -7);
}

TEST_F(Highscores, RandomFilesEndSortedWithBoundedNamesAndTimes) {
    // The fixed seed gives the same files on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Lengths run from 0 to 399, which takes in short files as well as ones longer than the
        // 280 bytes of a table.
        std::vector<uint8_t> bytes(random() % 400);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        put("PUZH.3", bytes);
        // A short file leaves the rest of the table as it was, so without this a round would
        // depend on the one before.
        highscores = HighscoreState{};
        ASSERT_EQ(load_puzzle_highscores(), 0);
        game.score = static_cast<int32_t>(random());
        insert_puzzle_highscore();
        const std::vector<int32_t> s = scores(highscores.puzzle_highscores);
        for (size_t i = 1; i < s.size(); ++i) ASSERT_LE(s[i - 1], s[i]) << round;
        for (const HighscoreEntry& e : highscores.puzzle_highscores) {
            ASSERT_LE(name(e).size(), 21u);
            time_to_int(e.time); // no undefined conversion, whatever the bits (UBSan watches)
        }
    }
}

// A table that exists but cannot be read (a read error on the disk) is not taken as missing:
// the result goes into the default table in memory and is shown, but no file is replaced, and
// the terminal says so once per refused write. A file that is really missing is still made.
TEST_F(Highscores, ATableThatCannotBeReadIsNeverReplaced) {
    reset_puzzle_highscores();
    reset_total_highscores();
    for (int i = 0; i < HIGHSCORE_SLOTS; ++i) {
        // These scores differ from the defaults, so it shows whether a table came from the file or
        // from a reset.
        highscores.puzzle_highscores[static_cast<size_t>(i)].score = 20000 + i;
        highscores.total_highscores[static_cast<size_t>(i)].score = 30000 + i;
    }
    ASSERT_EQ(save_puzzle_highscores(), 0);
    ASSERT_EQ(save_total_highscores(), 0);
    const std::vector<uint8_t> puzzle = get("PUZH.3");
    const std::vector<uint8_t> total = get("PUZHIGH.DAT");
    ASSERT_EQ(puzzle.size(), 280u);

    pc::files_fail_reads(true);
    refresh_total_highscores();
    refresh_puzzle_highscores();
    // Reads work again from here, yet the writes below are still refused: the refusal hangs on the
    // failed load, not on the state of the disk at the time of writing.
    pc::files_fail_reads(false);
    EXPECT_EQ(highscores.puzzle_highscores[7].score, 9000); // the default table took its place
    // High enough to reach slot 7 in both tables, so that each insertion has a change to write.
    game.score = 50000;
    game.total_score = 50000;
    testing::internal::CaptureStderr();
    insert_total_highscore();
    insert_puzzle_highscore();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(highscores.puzzle_highscores[7].score, 50000);
    EXPECT_EQ(highscores.total_highscores[7].score, 50000);
    EXPECT_EQ(get("PUZH.3"), puzzle);
    EXPECT_EQ(get("PUZHIGH.DAT"), total);
    EXPECT_NE(said.find("PUZH.3 is not written"), std::string::npos) << said;
    EXPECT_NE(said.find("PUZHIGH.DAT is not written"), std::string::npos) << said;
    EXPECT_NE(said.find("Input/output error"), std::string::npos) << said;
    // One line for each of the two refused writes.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2);

    // The reset button of the screens does not replace it either.
    reset_puzzle_highscores();
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_puzzle_highscores(), -1);
    // Ends the capture; the text was checked above and is dropped here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(get("PUZH.3"), puzzle);

    // The next puzzle's table is missing, and so written as always.
    game.current_puzzle = 4;
    refresh_puzzle_highscores();
    insert_puzzle_highscore();
    EXPECT_EQ(get("PUZH.4").size(), 280u);
    // And a later load that succeeds lifts the guard.
    game.current_puzzle = 3;
    game.score = 0;
    refresh_puzzle_highscores();
    // 20000 + 7, the value saved at the start, so the file came through the refused writes and was
    // read again.
    EXPECT_EQ(highscores.puzzle_highscores[7].score, 20007);
    game.score = 60000;
    insert_puzzle_highscore();
    EXPECT_NE(get("PUZH.3"), puzzle);
}

} // namespace
