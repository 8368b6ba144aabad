/*
 * Checks the saved game file against byte images built by hand, and then what a load does to the
 * global game state. The file has a fixed layout of 216 bytes: two 16-bit puzzle numbers at 0 and
 * 2, 200 flag bytes from 4, and three 32-bit scores at 204, 208 and 212. The expected images are
 * put together here with shifts and not with the game's own writer, so a change in field order or
 * byte order shows up as a difference.
 */
#include <cstring>
#include <vector>

#include "core/state.h"
#include "storage/saved_game.h"
#include "tests/support/headless_fixture.h"

namespace intro_test {
namespace {

class SavedGameTest : public HeadlessTest {};

// Stores the low byte first. Going through the unsigned type keeps the sign out of the shift: -2
// becomes 0xFE, 0xFF.
void put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST_F(SavedGameTest, AfterNewGameWritesTheFirstPuzzleAndTheLastScore) {
    new_game();
    game.last_score = 31234;
    save_game("NEW.PGS");
    // Everything not set below has to be zero in the file, including the flags, the score and the
    // total.
    std::vector<uint8_t> expected(SAVED_GAME_BYTES, 0);
    put16(expected, 0, 1);
    put16(expected, 2, 1);
    put32(expected, 208, 31234);
    EXPECT_EQ(read_file("NEW.PGS"), expected);
}

TEST_F(SavedGameTest, FieldsInOrderLittleEndianAndBackAgain) {
    // The values have differing bytes or a negative sign, so swapped bytes, swapped fields or a
    // lost sign would be seen.
    game.current_puzzle = 0x0203;
    game.highest_puzzle = -2;
    game.solved_flags[1] = game.solved_flags[2] = game.solved_flags[3] = 1;
    // The last flag, at byte 203 of the file. 0xAB shows that the byte is stored as it is and not
    // reduced to 0 or 1.
    game.solved_flags[199] = 0xAB;
    game.score = -5;
    game.last_score = 0x11223344;
    game.total_score = 123456;
    save_game("ORDER.PGS");

    std::vector<uint8_t> expected(SAVED_GAME_BYTES, 0);
    put16(expected, 0, 0x0203);
    put16(expected, 2, -2);
    expected[4 + 1] = expected[4 + 2] = expected[4 + 3] = 1;
    expected[4 + 199] = 0xAB;
    put32(expected, 204, -5);
    put32(expected, 208, 0x11223344);
    put32(expected, 212, 123456);
    EXPECT_EQ(read_file("ORDER.PGS"), expected);

    const GameState saved = game;
    game = GameState{};
    // These fields are not in the file, so the load must leave them as set here.
    game.show_counters = 1;
    game.show_score = 0;
    game.show_grid_lines = 1;
    game.moves = 77;
    copy_string(game.player_name.data(), PLAYER_NAME_SIZE, "ANNA");
    load_game("ORDER.PGS");
    EXPECT_EQ(game.current_puzzle, saved.current_puzzle);
    EXPECT_EQ(game.highest_puzzle, saved.highest_puzzle);
    EXPECT_EQ(game.solved_flags, saved.solved_flags);
    EXPECT_EQ(game.score, saved.score);
    EXPECT_EQ(game.last_score, saved.last_score);
    EXPECT_EQ(game.total_score, saved.total_score);
    // Only the progress comes from the file.
    EXPECT_EQ(game.show_counters, 1);
    EXPECT_EQ(game.show_score, 0);
    EXPECT_EQ(game.show_grid_lines, 1);
    EXPECT_EQ(game.moves, 77);
    EXPECT_STREQ(game.player_name.data(), "ANNA");
}

// A short file fills the fields up to its end; the rest keep what they held. A long one is read
// as far as the fields go.
TEST_F(SavedGameTest, ShortAndLongFiles) {
    // With three bytes, only the low byte of the highest puzzle is replaced: -1 is 0xFFFF, and 7
    // over its low byte gives 0xFF07. With six bytes the file ends after flags 0 and 1, so flag 3
    // at byte 7 keeps its 0. At 208 bytes the score is just complete.
    struct Case {
        const char* name;
        size_t length;
        int16_t current, highest;
        uint8_t flag3;
        int32_t score, last, total;
    };
    // The file's fields: 5, 7, flag 3 set, score 9, last 1111, total 2222. Before the load:
    // -1, -1, flags 0, 100, 200, 300.
    const std::vector<Case> cases = {
        {"empty", 0, -1, -1, 0, 100, 200, 300},
        {"three bytes: the low byte of highest_puzzle", 3, 5, static_cast<int16_t>(0xFF07), 0, 100,
         200, 300},
        {"four bytes: the two puzzle numbers only", 4, 5, 7, 0, 100, 200, 300},
        {"flags cut short", 6, 5, 7, 0, 100, 200, 300},
        {"up to score", 208, 5, 7, 1, 9, 200, 300},
        {"whole", 216, 5, 7, 1, 9, 1111, 2222},
        {"longer than a saved game", 4000, 5, 7, 1, 9, 1111, 2222},
    };
    // The filler past byte 216 must not turn up in a field when the long file is loaded.
    std::vector<uint8_t> full(4000, 0x5A);
    put16(full, 0, 5);
    put16(full, 2, 7);
    std::memset(&full[4], 0, 200);
    full[4 + 3] = 1;
    put32(full, 204, 9);
    put32(full, 208, 1111);
    put32(full, 212, 2222);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("CUT.PGS",
                   std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(c.length)));
        game = GameState{};
        // Starting values that differ from the file's, so each field shows whether the load
        // reached it.
        game.current_puzzle = game.highest_puzzle = -1;
        game.score = 100;
        game.last_score = 200;
        game.total_score = 300;
        load_game("CUT.PGS");
        EXPECT_EQ(game.current_puzzle, c.current);
        EXPECT_EQ(game.highest_puzzle, c.highest);
        EXPECT_EQ(game.solved_flags[3], c.flag3);
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.last_score, c.last);
        EXPECT_EQ(game.total_score, c.total);
    }
}

TEST_F(SavedGameTest, MissingFileAndUnwritableName) {
    game.current_puzzle = 3;
    // A missing file leaves the state untouched.
    load_game("NONE.PGS");
    EXPECT_EQ(game.current_puzzle, 3);
    // Not an 8.3 name: nothing is written, anywhere.
    save_game("../ESCAPE.PGS");
    save_game("TOOLONGNAME.PGS");
    EXPECT_FALSE(std::filesystem::exists(work_dir.parent_path() / "ESCAPE.PGS"));
    // An empty directory also shows that the load of a missing file did not create it.
    EXPECT_TRUE(std::filesystem::is_empty(work_dir));
}

// Saving over a file replaces it whole.
TEST_F(SavedGameTest, OverwriteReplacesTheOldFile) {
    // Longer than a saved game and filled with 0xEE, so an old tail would show in the size and an
    // unwritten byte in the checks of the first and last byte.
    write_file("OLD.PGS", std::vector<uint8_t>(1000, 0xEE));
    new_game();
    save_game("OLD.PGS");
    const auto bytes = read_file("OLD.PGS");
    ASSERT_EQ(bytes.size(), static_cast<size_t>(SAVED_GAME_BYTES));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[215], 0);
}

} // namespace
} // namespace intro_test
