// A picture pack as one file: what is written reads back, every kind of damaged or hostile
// file is refused with its reason before anything is written, and unpacking makes a whole
// data folder in one step.
#include "core/data_files.h"
#include "platform/machine/le_bytes.h"
#include "storage/archive.h"
#include "storage/bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Byte 0 is the number of the last record, not the count: archive(19, 1) starts with 18 and is 1 +
// 19 x 64768 = 1230593 bytes long.
std::vector<uint8_t> archive(int records, uint8_t fill) {
    std::vector<uint8_t> a(1 + size_t(records) * ARCHIVE_RECORD_SIZE, fill);
    a[0] = uint8_t(records - 1);
    return a;
}

// Together the archives hold 19 + 20 + 1 = 40 puzzles. The tests below pick entries by their
// position here, so a new entry or another order changes what they damage.
std::vector<bundle::Entry> pack_entries() {
    const std::string record = "quadrello-pack 1\nbundle 1\npuzzle 1 cat.jpg\n";
    return {
        {"PUZ.001", archive(19, 1)},
        {"PUZ.002", archive(20, 2)},
        {"PUZ.003", archive(1, 3)},
        {"PUZT006.MCP", std::vector<uint8_t>(5000, 6)},
        {"PACK.TXT", std::vector<uint8_t>(record.begin(), record.end())},
    };
}

// The common reflected CRC-32, one bit at a time. It must agree with the sum that decode checks,
// or a resealed bundle would be refused for its checksum and not for the fault under test.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A bundle changed on purpose and sealed again, so that only the one fault is in it.
void reseal(std::vector<uint8_t>& b) {
    // The last four bytes hold the sum of all bytes before them, so this has to follow every other
    // change.
    le::put_u32(&b[b.size() - 4], crc32(b.data(), b.size() - 4));
}
void reseal_entry(std::vector<uint8_t>& b, size_t entry) {
    uint8_t* e = &b[bundle::HEADER_SIZE + bundle::ENTRY_SIZE * entry];
    // An entry keeps its data's offset at byte 16, its size at 20 and its checksum at 24; the
    // offset counts from the start of the bundle. This sum lies inside the range of the final one,
    // so it is written first.
    le::put_u32(e + 24, crc32(&b[le::get_u32(e + 16)], le::get_u32(e + 20)));
    reseal(b);
}
void rename_entry(std::vector<uint8_t>& b, size_t entry, const std::string& name) {
    uint8_t* e = &b[bundle::HEADER_SIZE + bundle::ENTRY_SIZE * entry];
    // The whole field is cleared so that no letters of a longer old name remain. A name of
    // NAME_SIZE or more characters fills it and leaves no closing zero. The entry's own checksum
    // covers only the data, so resealing the bundle is enough.
    std::fill(e, e + bundle::NAME_SIZE, uint8_t(0));
    std::copy_n(name.begin(), std::min(name.size(), bundle::NAME_SIZE), e);
    reseal(b);
}

TEST(Bundle, WhatIsWrittenReadsBack) {
    const std::vector<bundle::Entry> in = pack_entries();
    const std::vector<uint8_t> bytes = bundle::encode(in);
    std::vector<bundle::Entry> out;
    std::string error;
    ASSERT_TRUE(bundle::decode(bytes.data(), bytes.size(), out, error)) << error;
    // Stops here on a wrong count, since the loop indexes out by the size of in.
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].bytes, in[i].bytes);
    }
}

// Each puzzle's picture in its own colour, and its left half a second one: the sheet must show
// the puzzles in the order they are played, each in its place, at the block's mean colour.
TEST(Bundle, TheContactSheetShowsEachPuzzleInItsPlace) {
    std::vector<bundle::Entry> entries = pack_entries();
    auto record_of = [&](int puzzle) {
        bundle::Entry& e = entries[puzzle < 20 ? 0 : puzzle < 40 ? 1 : 2];
        // Puzzle 19 is record 18 of the first archive, 20 record 0 of the second, 39 its record
        // 19, and 40 record 0 of the third.
        const size_t record = size_t(puzzle < 20 ? puzzle - 1 : puzzle < 40 ? puzzle - 20 : 0);
        return e.bytes.data() + 1 + record * ARCHIVE_RECORD_SIZE;
    };
    for (int puzzle = 1; puzzle <= 40; ++puzzle) {
        uint8_t* palette = record_of(puzzle);
        uint8_t* pixels = palette + 768;
        // Colour 1 is the puzzle's number in red, colour 2 white; bits above the DAC's six
        // are set where the file could hold them, and the screen ignores them.
        palette[3] = uint8_t(puzzle | 0x40);
        palette[4] = palette[5] = 0;
        palette[6] = palette[7] = palette[8] = 63;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                // The first column of each 4 x 4 block is white: a quarter of the mean.
                pixels[y * 320 + x] = x < 160 && x % 4 == 0 ? 2 : 1;
    }
    std::vector<uint8_t> rgba;
    bundle::contact_sheet(entries, rgba);
    ASSERT_EQ(rgba.size(), size_t(bundle::SHEET_WIDTH) * bundle::SHEET_HEIGHT * 4);
    // Widens six bits to eight by repeating the top two bits below: 63 becomes 255, and 40 becomes
    // 160 + 2 = 162.
    auto expand = [](unsigned v) { return uint8_t((v << 2) | (v >> 4)); };
    for (int puzzle = 1; puzzle <= 40; ++puzzle) {
        // Eight thumbnails of 80 x 50 to a row: puzzle 10 starts at x = 80, y = 50.
        const int left = (puzzle - 1) % 8 * 80, top = (puzzle - 1) / 8 * 50;
        auto at = [&](int x, int y) {
            return &rgba[(size_t(top + y) * 640 + size_t(left + x)) * 4];
        };
        // Each sheet pixel stands for a 4 x 4 block, so this one comes from x = 240, in the half
        // that has colour 1 alone.
        const uint8_t* right = at(60, 25);
        EXPECT_EQ(right[0], expand(unsigned(puzzle))) << "puzzle " << puzzle;
        EXPECT_EQ(right[1], 0);
        EXPECT_EQ(right[3], 255);
        const uint8_t* mixed = at(10, 25);
        // Three quarters puzzle colour and one quarter white, averaged in six bits before
        // widening; the 2 rounds to nearest. Puzzle 10 gives (30 + 63 + 2) / 4 = 23, which widens
        // to 93.
        EXPECT_EQ(mixed[0], expand((3 * unsigned(puzzle) + 63 + 2) / 4)) << "puzzle " << puzzle;
        EXPECT_EQ(mixed[1], expand((63 + 2) / 4));
    }
}

// Each case damages a copy of one good bundle and names a part of the message it must cause.
// Faults in the header or table are resealed, so the final checksum passes and the later check is
// reached; a cut, added bytes and a changed data byte are left unsealed.
TEST(Bundle, EveryKindOfDamageIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = bundle::encode(pack_entries());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // The data follows the header and the table of five entries, so this is byte 0 of PUZ.001.
    const size_t data_start = bundle::HEADER_SIZE + bundle::ENTRY_SIZE * 5;
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, "is not a picture pack"},
        {"a photo",
         [](auto& b) {
             b.assign({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F',
                       0,    1,    1,    0,    0, 1,    0,   1,   0,   0});
         },
         "is not a picture pack"},
        {"newer version",
         [](auto& b) {
             le::put_u16(&b[8], 2);
             reseal(b);
         },
         "of a newer version"},
        {"cut short", [](auto& b) { b.resize(b.size() / 2); }, "is cut short"},
        {"bytes after its end", [](auto& b) { b.insert(b.end(), 10, 0); }, "bytes too many"},
        {"a byte changed", [&](auto& b) { b[data_start + 100] ^= 0x40; },
         "its checksum does not match"},
        {"no files",
         [](auto& b) {
             le::put_u16(&b[10], 0);
             reseal(b);
         },
         "says it holds 0 files"},
        {"too many files",
         [](auto& b) {
             // The count is a 16-bit field, so 60000 fits in it, but the bundle has room for
             // nothing like that many entries.
             le::put_u16(&b[10], 60000);
             reseal(b);
         },
         "says it holds 60000 files"},
        {"a path out of its place", [](auto& b) { rename_entry(b, 0, "../../.bashrc"); },
         "does not belong in a picture pack"},
        {"a folder in the name", [](auto& b) { rename_entry(b, 0, "PUZ.001/x"); },
         "does not belong"},
        {"a name of another data file", [](auto& b) { rename_entry(b, 3, "C_Z88.FNT"); },
         "does not belong"},
        {"a name in lower case", [](auto& b) { rename_entry(b, 0, "puz.001"); }, "does not belong"},
        {"a name without its end", [](auto& b) { rename_entry(b, 0, "PUZ.001PUZ.001PUZ"); },
         "does not belong"},
        {"the same file twice", [](auto& b) { rename_entry(b, 1, "PUZ.001"); }, "PUZ.001 twice"},
        {"files overlapping",
         [](auto& b) {
             uint8_t* e = &b[bundle::HEADER_SIZE + bundle::ENTRY_SIZE];
             // Moves the start of PUZ.002 ten bytes back into PUZ.001. The entry's checksum no
             // longer fits its data either, so the expected message also shows that the place is
             // checked first.
             le::put_u32(e + 16, le::get_u32(e + 16) - 10);
             reseal(b);
         },
         "the place or size of PUZ.002 is wrong"},
        {"a size past the end",
         [](auto& b) {
             uint8_t* e = &b[bundle::HEADER_SIZE + bundle::ENTRY_SIZE * 4];
             // Added to the offset in 32 bits this would wrap: 1000 + FFFFFFF0h gives 984, which
             // looks as if it lay inside the file.
             le::put_u32(e + 20, 0xFFFFFFF0u);
             reseal(b);
         },
         "the place or size of PACK.TXT is wrong"},
        {"a file's own checksum",
         [](auto& b) {
             uint8_t* e = &b[bundle::HEADER_SIZE + bundle::ENTRY_SIZE * 3];
             // The data stays whole and only its stored sum is changed; with the bundle resealed,
             // the entry's own check is the one left to fail.
             le::put_u32(e + 24, le::get_u32(e + 24) ^ 1u);
             reseal(b);
         },
         "PUZT006.MCP does not match its checksum"},
        {"an archive of the wrong count",
         [&](auto& b) {
             // Byte 0 was 18 for 19 pictures, and 3 claims four. Both checksums are renewed, so
             // only the count is wrong.
             b[data_start] = 3;
             reseal_entry(b, 0);
         },
         "PUZ.001 is not a puzzle archive of 19 pictures"},
        {"no record", [](auto& b) { rename_entry(b, 4, "PUZT005.MCP"); }, "PACK.TXT is missing"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        // An entry put there beforehand shows whether a refused decode clears or adds to the
        // caller's list.
        std::vector<bundle::Entry> out = {{"KEPT", {1}}};
        std::string error;
        EXPECT_FALSE(bundle::decode(bad.data(), bad.size(), out, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        ASSERT_EQ(out.size(), 1u) << c.what << ": nothing taken from a refused file";
    }
}

// Gives each test a temporary folder with a "game" folder in it. Each file there holds "game " and
// its own name, or "twin" for an English twin, so the text of an unpacked file tells where it came
// from.
class BundleFolders : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "quadrello-bundle-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the path is taken from templ only
        // after the call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        fs::create_directory(dir / "game");
        for (const data_files::DataFile& f : data_files::DATA_FILES) {
            write(dir / "game" / f.name, "game " + std::string(f.name));
            if (f.english_twin) write(dir / "game" / bundle::english_twin(f.name), "twin");
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    static std::string text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(BundleFolders, UnpackingMakesAWholeDataFolderInOneStep) {
    const std::vector<bundle::Entry> entries = pack_entries();
    std::string error;
    const fs::path dest = dir / "player" / bundle::PLAYED_FOLDER;
    fs::create_directory(dir / "player");
    for (int round = 0; round < 2; ++round) { // a second start replaces the first one's folder
        ASSERT_TRUE(bundle::unpack(entries, (dir / "game").string(), dest.string(), error))
            << error;
        for (const bundle::Entry& e : entries) {
            EXPECT_EQ(text(dest / e.name), std::string(e.bytes.begin(), e.bytes.end())) << e.name;
        }
        // The pack has no font and no PUZT005.MCP, so these two must have been filled in from the
        // game's folder.
        EXPECT_EQ(text(dest / "C_Z88.FNT"), "game C_Z88.FNT");
        EXPECT_EQ(text(dest / "PUZT005E.MCP"), "twin");
        EXPECT_FALSE(fs::exists(dest / "PUZT006E.MCP"))
            << "the pack's own intro picture has no English twin of the game's colours";
        // Anything left over from building the folder, or from replacing the old one in the second
        // round, would be counted here.
        size_t count = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "player")) ++count;
        EXPECT_EQ(count, 1u) << "nothing beside the folder";
    }
    // Without the game's own files there is nothing to play, and nothing is written.
    fs::remove(dir / "game" / "PUZ000.CMF");
    // The folder from the rounds above goes first, so that an empty player folder proves the
    // failed call wrote nothing.
    fs::remove_all(dest);
    EXPECT_FALSE(bundle::unpack(entries, (dir / "game").string(), dest.string(), error));
    EXPECT_NE(error.find("PUZ000.CMF is missing"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir / "player"));
}

TEST_F(BundleFolders, ARefusedFileWritesNothing) {
    std::vector<uint8_t> bytes = bundle::encode(pack_entries());
    // The middle lies in the pixels of PUZ.002, and the bundle is not resealed, so its checksum no
    // longer fits.
    bytes[bytes.size() / 2] ^= 1;
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // file before open_for_play reads them.
        std::ofstream(dir / "bad.qpack", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    write(dir / "huge.qpack", "");
    // One byte over the limit; the file is grown by its size alone, without building that much
    // data in memory.
    fs::resize_file(dir / "huge.qpack", bundle::MAX_SIZE + 1);
    fs::create_directory(dir / "player");
    // The last name is never created, so a file that cannot be opened must be reported by name
    // like the other two.
    for (const char* name : {"bad.qpack", "huge.qpack", "missing.qpack"}) {
        std::string played, error;
        EXPECT_FALSE(bundle::open_for_play((dir / name).string(), (dir / "game").string(),
                                           (dir / "player").string(), played, error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(dir / "player")) << name;
    }
}

} // namespace
