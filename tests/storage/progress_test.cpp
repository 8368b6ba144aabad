#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/machine/dos_names.h"
#include "storage/progress.h"
#include "tests/support/headless_fixture.h"

namespace intro_test {
namespace {

class ProgressTest : public HeadlessTest {
  protected:
    static void play_to(int16_t highest, int32_t total) {
        new_game();
        game.current_puzzle = game.highest_puzzle = highest;
        for (int16_t p = 1; p < highest; ++p) game.solved_flags[static_cast<size_t>(p)] = 1;
        game.total_score = total;
        game.last_score = total / 2;
    }
    // The progress a fresh game takes from the file under name (highest puzzle, total; 0, 0 when
    // nothing was resumed).
    static std::pair<int, int> resumed(const char* name) {
        new_game();
        game.highest_puzzle = 0;
        if (!progress_resume(name)) return {0, 0};
        return {game.highest_puzzle, game.total_score};
    }
};

TEST_F(ProgressTest, EachNameKeepsItsOwnAndTheLastStoredComesFirst) {
    play_to(5, 4000);
    EXPECT_EQ(progress_store("ANNA"), ProgressResult::Written);
    play_to(2, 900);
    EXPECT_EQ(progress_store("Bert"), ProgressResult::Written);
    EXPECT_EQ(resumed("ANNA"), std::make_pair(5, 4000));
    EXPECT_EQ(resumed("bert"), std::make_pair(2, 900)); // letters in either case
    EXPECT_EQ(resumed("BERTA"), std::make_pair(0, 0));
    play_to(6, 5000);
    EXPECT_EQ(progress_store("anna"), ProgressResult::Written);
    PlayerName names[4];
    ASSERT_EQ(progress_names(names, 4), 2);
    EXPECT_STREQ(names[0].data(), "anna"); // the spelling of the last store
    EXPECT_STREQ(names[1].data(), "Bert");
    // All the fields of a saved game come back, the settings stay.
    play_to(6, 5000);
    const GameState stored = game;
    new_game();
    game.show_score = 0;
    ASSERT_TRUE(progress_resume("ANNA"));
    EXPECT_EQ(game.current_puzzle, stored.current_puzzle);
    EXPECT_EQ(game.solved_flags, stored.solved_flags);
    EXPECT_EQ(game.last_score, stored.last_score);
    EXPECT_EQ(game.show_score, 0);
}

TEST_F(ProgressTest, FurtherProgressIsNeverReplacedByProgressBehindIt) {
    struct Case {
        int16_t highest;
        int32_t total;
        ProgressResult result;
        std::pair<int, int> kept;
    };
    const Case cases[] = {
        {4, 3000, ProgressResult::KeptFurther, {5, 4000}}, // an older saved game loaded
        {1, 0, ProgressResult::KeptFurther, {5, 4000}},    // a new game begun
        {5, 3999, ProgressResult::KeptFurther, {5, 4000}}, // the same puzzle, a lower total
        {5, 4000, ProgressResult::Written, {5, 4000}},
        {6, 100, ProgressResult::Written, {6, 100}},
    };
    for (const Case& c : cases) {
        play_to(5, 4000);
        ASSERT_EQ(progress_store("ANNA"), ProgressResult::Written);
        play_to(c.highest, c.total);
        EXPECT_EQ(progress_store("ANNA"), c.result) << c.highest << " " << c.total;
        EXPECT_EQ(resumed("ANNA"), c.kept) << c.highest << " " << c.total;
        std::remove("PROGRESS.DAT");
    }
}

TEST_F(ProgressTest, AFullTableGivesUpTheNameStoredLongestAgo) {
    for (int i = 0; i <= PROGRESS_PLAYERS; ++i) {
        play_to(static_cast<int16_t>(1 + i % 30), i);
        char name[16];
        std::snprintf(name, sizeof name, "P%d", i);
        ASSERT_EQ(progress_store(name), ProgressResult::Written);
    }
    EXPECT_EQ(resumed("P0"), std::make_pair(0, 0));
    EXPECT_EQ(resumed("P1"), std::make_pair(2, 1));
    EXPECT_EQ(resumed("P64"), std::make_pair(1 + 64 % 30, 64));
    EXPECT_EQ(
        read_file("PROGRESS.DAT").size(),
        static_cast<size_t>(PROGRESS_HEADER_BYTES + PROGRESS_PLAYERS * PROGRESS_RECORD_BYTES));
}

// A file that is not the game's, or cannot be read, is left as it is: it may be every player's
// progress. One cut short or with a wrong count gives what it holds whole.
TEST_F(ProgressTest, StrangeFilesAreReadWithinTheirBoundsAndForeignOnesNeverReplaced) {
    play_to(3, 2000);
    ASSERT_EQ(progress_store("ANNA"), ProgressResult::Written);
    const std::vector<uint8_t> good = read_file("PROGRESS.DAT");
    std::vector<uint8_t> wrong_count = good;
    wrong_count[6] = 0xFF;
    wrong_count[7] = 0xFF;
    std::vector<uint8_t> no_terminator = good;
    std::memset(no_terminator.data() + 8, 'A', PLAYER_NAME_SIZE);
    const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    const std::vector<uint8_t> foreign = {'h', 'e', 'l', 'l', 'o', '\n'};
    std::vector<uint8_t> later_version = good;
    later_version[4] = 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::pair<int, int> resumed;
        bool replaced;
    };
    const Case cases[] = {
        {"a count beyond the records", wrong_count, {3, 2000}, true},
        {"a name without its zero", no_terminator, {0, 0}, true},
        {"the last record cut short", cut, {0, 0}, true},
        {"not the game's", foreign, {0, 0}, false},
        {"a later version", later_version, {0, 0}, false},
        {"empty", {}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        write_file("PROGRESS.DAT", c.bytes);
        EXPECT_EQ(resumed("ANNA"), c.resumed) << c.what;
        play_to(4, 2500);
        const ProgressResult result = progress_store("BERT");
        EXPECT_EQ(result, c.replaced ? ProgressResult::Written : ProgressResult::Failed) << c.what;
        if (!c.replaced) {
            EXPECT_EQ(read_file("PROGRESS.DAT"), c.bytes) << c.what;
            EXPECT_STRNE(progress_error(), "") << c.what;
        } else {
            EXPECT_EQ(resumed("BERT"), std::make_pair(4, 2500)) << c.what;
        }
    }
}

TEST_F(ProgressTest, AFailedWriteSaysSoAndKeepsTheOldFile) {
    play_to(3, 2000);
    ASSERT_EQ(progress_store("ANNA"), ProgressResult::Written);
    const std::vector<uint8_t> good = read_file("PROGRESS.DAT");
    // A full disk: the write fails, the old file stays, and the reason is there to be told.
    pc::files_fail_writes(true);
    play_to(4, 3000);
    const ProgressResult result = progress_store("ANNA");
    pc::files_fail_writes(false);
    EXPECT_EQ(result, ProgressResult::Failed);
    EXPECT_STREQ(progress_error(), "No space left on device");
    EXPECT_EQ(read_file("PROGRESS.DAT"), good);
}

} // namespace
} // namespace intro_test
