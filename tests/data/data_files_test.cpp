// The set of files, their sizes, the font and the archives, and that two runs agree.
#include "tests/data/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "tools/datagen/screens/screens.h"

namespace datatest {
namespace {

// The game's table, with the twins: what the program looks for and the packs copy.
const std::vector<std::string> EXPECTED = table_files();

TEST(DataFiles, GeneratorWritesExactlyTheGamesFiles) {
    ASSERT_FALSE(data_dir().empty()) << "generator failed";
    std::vector<std::string> files = list_files(data_dir());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, EXPECTED);
}

TEST(DataFiles, TwoRunsGiveTheSameBytes) {
    const std::string again = run_generator("again");
    ASSERT_FALSE(again.empty());
    for (const std::string& f : EXPECTED) {
        const Bytes a = read_bytes(data_dir() + "/" + f), b = read_bytes(again + "/" + f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == b) << f << " differs between runs";
    }
}

TEST(DataFiles, TheEnglishSetHasTheGermanColoursAndOtherWords) {
    for (const std::string& german : table_english_originals()) {
        const Bytes de = read_bytes(data_dir() + "/" + german);
        const Bytes en = read_bytes(data_dir() + "/" + english_name(german));
        const Mcp a = decode_mcp(de), b = decode_mcp(en);
        ASSERT_EQ(a.px.size(), b.px.size()) << german;
        EXPECT_TRUE(a.pal == b.pal) << german << ": the English palette differs";
        EXPECT_FALSE(a.px == b.px) << german << ": the English picture has the German words";
    }
}

TEST(DataFiles, TheEnglishScreensHaveTheGermanClickFields) {
    using namespace datagen;
    for (Screen (*make)(Lang) : SCREEN_MAKERS) {
        const Screen de = make(Lang::German), en = make(Lang::English);
        EXPECT_EQ(en.file, english_name(de.file));
        ASSERT_EQ(de.fields.size(), en.fields.size()) << de.file;
        for (size_t i = 0; i < de.fields.size(); ++i) {
            const Rect a = de.fields[i].r, b = en.fields[i].r;
            EXPECT_EQ(de.fields[i].name, en.fields[i].name) << de.file;
            EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1)
                << de.file << " " << de.fields[i].name;
        }
    }
}

TEST(DataFiles, UsageErrorsAreRefused) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"", "usage:"},
        {"--preview", "usage:"},
        // A folder that cannot be made, and a file in the folder's place: named, nothing made.
        {"/proc/no/such/dir", "cannot write into /proc/no/such/dir"},
        {DATAGEN_EXE, "cannot write into"},
    };
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("quadrello_datagen_usage_" + std::to_string(getpid())))
                                .string();
    for (const auto& c : cases) {
        const int status =
            std::system((std::string(DATAGEN_EXE) + " " + c.args + " >" + out + " 2>&1").c_str());
        const Bytes said = read_bytes(out);
        EXPECT_NE(status, 0) << c.args;
        EXPECT_NE(std::string(said.begin(), said.end()).find(c.says), std::string::npos)
            << c.args << ": " << std::string(said.begin(), said.end());
    }
    std::filesystem::remove(out);
}

TEST(Font, HasEveryGlyphTheGameWritesAndNothingOutsideFiveColumns) {
    const Bytes font = read_bytes(data_dir() + "/C_Z88.FNT");
    ASSERT_EQ(font.size(), 2048u);
    auto glyph = [&](int c) {
        std::array<uint8_t, 8> g = {};
        for (int r = 0; r < 8; ++r) g[r] = font[size_t(c * 8 + r)];
        return g;
    };
    std::vector<int> codes;
    for (int c = 33; c <= 126; ++c) codes.push_back(c);
    for (int c : {0x8E, 0x99, 0x9A, 0x84, 0x94, 0x81, 0xE1}) codes.push_back(c);
    std::set<std::array<uint8_t, 8>> seen;
    for (int c : codes) {
        const auto g = glyph(c);
        EXPECT_TRUE(std::any_of(g.begin(), g.end(), [](uint8_t r) { return r != 0; }))
            << "blank glyph " << c;
        EXPECT_TRUE(seen.insert(g).second) << "glyph " << c << " repeats another";
    }
    for (int c = 0; c < 256; ++c) {
        for (uint8_t row : glyph(c))
            EXPECT_EQ(row & 0xE0, 0) << "glyph " << c << " draws beyond column 4";
    }
    EXPECT_EQ(glyph(' '), (std::array<uint8_t, 8>{}));
    // The umlauts differ from their plain letters, so the dots are really there.
    EXPECT_NE(glyph(0x8E), glyph('A'));
    EXPECT_NE(glyph(0x84), glyph('a'));
    // Every umlaut has the same two dots alone on its top row. The small ones have a blank row
    // under them and the letter down to the baseline; the capitals stand as tall as the other
    // capitals, six rows under their dots, so that "GELÖST" does not read as lower case.
    const uint8_t dots = glyph(0x84)[0];
    EXPECT_EQ(__builtin_popcount(dots), 2);
    EXPECT_EQ(dots & (dots >> 1), 0) << "the dots touch";
    for (int c : {0x8E, 0x99, 0x9A, 0x84, 0x94, 0x81}) {
        const auto g = glyph(c);
        EXPECT_EQ(g[0], dots) << "glyph " << c << " has dots of another style";
        EXPECT_NE(g[6], 0) << "glyph " << c << " does not reach the baseline";
        EXPECT_EQ(g[7], 0) << "glyph " << c << " reaches below the baseline";
    }
    for (int c : {0x84, 0x94, 0x81}) EXPECT_EQ(glyph(c)[1], 0) << "glyph " << c;
    for (int c : {0x8E, 0x99, 0x9A}) {
        const auto g = glyph(c);
        for (int r = 1; r < 7; ++r) EXPECT_NE(g[r], 0) << "glyph " << c << " row " << r;
    }
}

TEST(Archives, HoldTheirPuzzlesWithTheLastRecordNumberFirst) {
    struct Case {
        const char* name;
        int records;
    };
    for (const Case c : {Case{"PUZ.001", 19}, Case{"PUZ.002", 20}, Case{"PUZ.003", 1}}) {
        const Bytes b = read_bytes(data_dir() + "/" + c.name);
        EXPECT_EQ(b.size(), 1u + size_t(c.records) * 64768u) << c.name;
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b[0], c.records - 1) << c.name;
    }
}

TEST(Archives, PicturesUseOnlyTheirOwnIndicesAndEveryPieceIsDistinct) {
    int number = 0;
    for (const char* name : {"PUZ.001", "PUZ.002", "PUZ.003"}) {
        for (const Record& r : load_archive(name)) {
            ++number;
            for (uint8_t v : r.pal) ASSERT_LE(v, 63) << "puzzle " << number;
            // Colours 1 to 223 are the picture's; the UI entries are for the game's texts.
            for (uint8_t p : r.px) {
                ASSERT_TRUE(p >= 1 && p <= 223) << "puzzle " << number << " uses index " << int(p);
            }
            // Forty pieces of 40 x 40 that can be told apart.
            std::set<std::array<uint8_t, 1600>> pieces;
            std::set<uint8_t> colours;
            for (int piece = 0; piece < 40; ++piece) {
                std::array<uint8_t, 1600> block = {};
                for (int y = 0; y < 40; ++y) {
                    for (int x = 0; x < 40; ++x)
                        block[y * 40 + x] =
                            r.px[((piece / 8) * 40 + y) * 320 + (piece % 8) * 40 + x];
                }
                pieces.insert(block);
            }
            for (uint8_t p : r.px) colours.insert(p);
            EXPECT_EQ(pieces.size(), 40u) << "puzzle " << number << " has identical pieces";
            EXPECT_GE(colours.size(), 64u) << "puzzle " << number << " is nearly flat";
        }
    }
    EXPECT_EQ(number, 40);
}

} // namespace
} // namespace datatest
