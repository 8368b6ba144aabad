// PLAYER.DAT: what a returning player finds. Written and read back; every file the game did not
// write the way it writes (missing, short, foreign, a name no one could type) is no file.
#include <string>
#include <vector>

#include "core/state.h"
#include "storage/returning_player.h"
#include "tests/support/headless_fixture.h"

namespace intro_test {
namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class ReturningPlayerTest : public HeadlessTest {};

// Builds a file image: the magic, the flag byte right after it, then the name, with zeros up to
// the full file size.
std::vector<uint8_t> file_of(const std::string& magic, uint8_t flags, const std::string& name) {
    std::vector<uint8_t> b(magic.begin(), magic.end());
    b.push_back(flags);
    b.insert(b.end(), name.begin(), name.end());
    b.resize(RETURNING_FILE_BYTES, 0);
    return b;
}

TEST_F(ReturningPlayerTest, WrittenAndReadBack) {
    returning_player.intro_seen = true;
    copy_string(returning_player.last_name.data(), RETURNING_NAME_BYTES, "JOERG_MUESSI");
    ASSERT_TRUE(returning_player_save());
    EXPECT_EQ(read_file(RETURNING_FILE_NAME), file_of("QRP1", 1, "JOERG_MUESSI"));
    // Without clearing the state, the checks below would pass even if the load did nothing.
    returning_player = ReturningPlayerState{};
    returning_player_load();
    EXPECT_TRUE(returning_player.intro_seen);
    EXPECT_STREQ(returning_player.last_name.data(), "JOERG_MUESSI");
}

// A wrong length or magic discards the whole file, while a bad name loses only the name and keeps
// the intro flag. Only the lowest flag bit counts: 0xFE has it clear, so the intro is unseen
// although "ANNA" is still taken.
TEST_F(ReturningPlayerTest, FilesItDidNotWriteCountAsNone) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool intro_seen;
        const char* name;
    } const cases[] = {
        {"a short file", {'Q', 'R', 'P', '1', 1, 'A'}, false, ""},
        {"another magic", file_of("QRP2", 1, "ANNA"), false, ""},
        {"a name with a full stop", file_of("QRP1", 1, "AN.NA"), true, ""},
        {"a lower-case name", file_of("QRP1", 1, "anna"), true, ""},
        {"a name of 13 without its zero", file_of("QRP1", 1, "ABCDEFGHIJKLM"), true, ""},
        {"no name, the intro not seen", file_of("QRP1", 0, ""), false, ""},
        {"other flag bits are ignored", file_of("QRP1", 0xFE, "ANNA"), false, "ANNA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(RETURNING_FILE_NAME, c.bytes);
        // The state is not cleared between cases, so the load must itself set the flag back: the
        // 13-letter case leaves it true and the next one expects false.
        returning_player_load();
        EXPECT_EQ(returning_player.intro_seen, c.intro_seen);
        EXPECT_STREQ(returning_player.last_name.data(), c.name);
    }
}

} // namespace
} // namespace intro_test
