// The picture files: valid PCX, the shared colours, and the places where the game clicks and
// writes. The click fields here are the game's, written out again from its own tables rather
// than taken from the generator.
#include "tests/data/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace datatest {
namespace {

// Every picture of the game's table, the English twins too.
const std::vector<std::string> PICTURES = table_pictures(true);

// Splits the 256 indices in two: 0 and 224 to 255 are shared by all palettes, 1 to 223 belong to
// the single picture.
bool is_ui(uint8_t i) { return i == 0 || i >= 224; }

TEST(Pictures, AreWellFormedPcxFilesOf320By200) {
    for (const std::string& name : PICTURES) {
        const Bytes f = read_bytes(data_dir() + "/" + name);
        // This has to stop the test, because the header checks below index the bytes directly and
        // the size check subtracts 896.
        ASSERT_GT(f.size(), 896u) << name;
        EXPECT_EQ(f[0], 0x0A) << name;
        EXPECT_EQ(f[1], 5) << name;
        EXPECT_EQ(f[2], 1) << name;
        EXPECT_EQ(f[3], 8) << name;
        EXPECT_EQ(u16(f, 4), 0) << name;
        EXPECT_EQ(u16(f, 6), 0) << name;
        // The window is stored as inclusive corners, so 319 and 199 stand for a width of 320 and a
        // height of 200.
        EXPECT_EQ(u16(f, 8), 319) << name;
        EXPECT_EQ(u16(f, 10), 199) << name;
        EXPECT_EQ(f[65], 1) << name << " planes";
        EXPECT_EQ(u16(f, 66), 320) << name << " bytes per line";
        EXPECT_EQ(u16(f, 68), 1) << name << " palette info";
        std::string problems;
        decode_mcp(f, &problems);
        // An empty string means that decode_mcp noted nothing: all 64000 pixels are there, no run
        // crosses a row end, no literal C0h occurs and the palette marker follows the data
        // directly.
        EXPECT_EQ(problems, "") << name;
        // The staging page holds the coded data: it must fit in 64000 bytes.
        EXPECT_LE(f.size() - 896, 64000u) << name;
    }
}

TEST(Pictures, ImageMagickReadsTheSamePixels) {
    // The shell's own lookup decides whether the tool exists, so a machine without it skips the
    // test instead of failing it.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick not installed";
    for (const std::string& name :
         {std::string("PUZK001.MCP"), std::string("FILE.MCP"), std::string("PUZT003.MCP")}) {
        const std::string out = scratch_dir() + "/" + name + ".rgb";
        // The pcx: prefix names the format, since the extension .MCP does not tell it. The rgb:
        // output has no header, just three bytes a pixel, which gives the 192000 bytes expected
        // below.
        const std::string cmd =
            "convert 'pcx:" + data_dir() + "/" + name + "' -depth 8 'rgb:" + out + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        const Bytes rgb = read_bytes(out);
        ASSERT_EQ(rgb.size(), 64000u * 3) << name;
        const Mcp m = load_mcp(name);
        // Mismatches are counted and reported once for each file; a wrong palette could otherwise
        // print thousands of failures.
        int wrong = 0;
        for (int i = 0; i < 64000; ++i) {
            // Both sides drop the fraction in the same way, so they can be compared exactly: a
            // channel of 200 becomes 49 here and in decode_mcp.
            for (int c = 0; c < 3; ++c) {
                // ImageMagick shows the 8-bit palette; the game shows v * 63 / 255 of it.
                if (rgb[i * 3 + c] * 63 / 255 != m.pal[m.px[i] * 3 + c]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << name;
    }
}

TEST(Palettes, ShareBlackAndTheUiColoursEverywhere) {
    const Mcp menu = load_mcp("PUZK001.MCP");
    // The menu's palette is the reference for all others. The ASSERT leaves only this lambda, so
    // the first difference ends the check of one palette and the loops below go on to the next.
    auto same_ui = [&](const std::vector<uint8_t>& pal, const std::string& what) {
        for (int i = 0; i < 256; ++i) {
            if (!is_ui(uint8_t(i))) continue;
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(pal[i * 3 + c], menu.pal[i * 3 + c]) << what << " index " << i;
            }
        }
    };
    for (const std::string& name : PICTURES) same_ui(load_mcp(name).pal, name);
    for (const char* name : {"PUZ.001", "PUZ.002", "PUZ.003"}) {
        for (const Record& r : load_archive(name)) same_ui(r.pal, name);
    }
    // The UI colours keep their meanings apart: black, white, good, warning.
    auto lum = [&](int i) {
        return 0.299 * menu.pal[i * 3] + 0.587 * menu.pal[i * 3 + 1] + 0.114 * menu.pal[i * 3 + 2];
    };
    // The weights are positive, so the sum is 0 only when red, green and blue are all 0. At the
    // other end they add up to 1, so 63 needs all three channels at their maximum.
    EXPECT_EQ(lum(0), 0);
    EXPECT_EQ(lum(255), 63);
    // Offsets 0, 1 and 2 in an entry are red, green and blue. On the scale of 0 to 63, green must
    // lead red by more than 20 here, and red must lead blue by more than 30 in the next check.
    EXPECT_GT(menu.pal[226 * 3 + 1], menu.pal[226 * 3] + 20) << "226 should read green";
    EXPECT_GT(menu.pal[236 * 3], menu.pal[236 * 3 + 2] + 30) << "236 should read as a warm warning";
}

TEST(Palettes, PicturesShownInAnothersColoursShareThem) {
    const Mcp puzt6 = load_mcp("PUZT006.MCP");
    for (const char* name : {"PUZT000.MCP", "PUZT001.MCP", "PUZT002.MCP", "PUZT003.MCP",
                             "PUZT004.MCP", "PUZT005.MCP"}) {
        EXPECT_EQ(load_mcp(name).pal, puzt6.pal) << name;
    }
    // The record number counts from 0, so this is the seventh record. With fewer records at()
    // throws and the test fails, instead of reading past the end.
    EXPECT_EQ(load_archive("PUZ.001").at(6).pal, puzt6.pal)
        << "record 6 is revealed in PUZT006's colours";
    EXPECT_EQ(load_mcp("NRS2.MCP").pal, load_mcp("NRS0.MCP").pal);
    // Drawn over other pictures' palettes: only black and the UI colours.
    for (const char* name : {"PUZK000.MCP", "FILE.MCP"}) {
        const Mcp m = load_mcp(name);
        // These indices have the same colours in every palette, as the test above checks, so the
        // two pictures look the same whichever palette is active.
        EXPECT_TRUE(std::all_of(m.px.begin(), m.px.end(), is_ui)) << name;
    }
}

// For each range, enough pixels must use it and its colours must differ, or turning the palette
// would hardly show on screen.
TEST(Palettes, CyclingRangesCarryTheirEffect) {
    struct Case {
        const char* name;
        int first, last;
        double min_share;
    };
    for (const Case c : {Case{"PUZK004.MCP", 80, 128, 0.3}, Case{"PUZK008.MCP", 143, 191, 0.02}}) {
        const Mcp m = load_mcp(c.name);
        const auto in = std::count_if(m.px.begin(), m.px.end(),
                                      [&](uint8_t p) { return p >= c.first && p <= c.last; });
        // The shares are low limits: 0.3 asks for 19200 of the 64000 pixels, 0.02 for 1280.
        EXPECT_GE(double(in) / 64000.0, c.min_share) << c.name;
        std::set<std::vector<uint8_t>> colours;
        for (int i = c.first; i <= c.last; ++i)
            colours.insert({m.pal[i * 3], m.pal[i * 3 + 1], m.pal[i * 3 + 2]});
        // Both ends belong to the range, so 80 to 128 has 49 entries. The limit is 48, which lets
        // one colour occur twice.
        EXPECT_GE(colours.size(), size_t(c.last - c.first))
            << c.name << ": a cycle needs distinct colours";
    }
    // The highscore score column is drawn in 170, inside the cycle: every step must stay bright.
    const Mcp hs = load_mcp("PUZK008.MCP");
    for (int i = 143; i <= 191; ++i) {
        const double l =
            0.299 * hs.pal[i * 3] + 0.587 * hs.pal[i * 3 + 1] + 0.114 * hs.pal[i * 3 + 2];
        EXPECT_GT(l, 30) << "cycle colour " << i;
    }
}

// Both ends of each span belong to the field. The order is x0, x1, y0, y1, unlike the Case in the
// text area test below, which has x0, y0, x1, y1; mixing them up still compiles.
struct FieldCase {
    const char* file;
    const char* what;
    int x0, x1, y0, y1; // in the picture's own coordinates
};

// Screen coordinates from the game's tables; the sprite sheet's boxes translated to the sheet
// (menu box shown at (30, 30) from (0, 0), song box at (178, 30) from (149, 0), hint box at
// (30, 32) from (10, 116)).
std::vector<FieldCase> click_fields() {
    // The sprite sheet entries keep the screen numbers visible and subtract the box's shift. For
    // "hint yes" that is 20 to the left and 84 down: x 79 to 141 becomes 59 to 121, and y 99 to
    // 110 becomes 183 to 194.
    std::vector<FieldCase> f = {
        {"PUZK001.MCP", "left arrow", 59, 83, 84, 171},
        {"PUZK001.MCP", "right arrow", 236, 260, 84, 171},
        {"PUZK001.MCP", "quit", 96, 108, 159, 167},
        {"PUZK001.MCP", "counters", 96, 108, 121, 126},
        {"PUZK001.MCP", "music", 96, 108, 133, 140},
        {"PUZK001.MCP", "score", 96, 108, 147, 153},
        {"PUZK001.MCP", "play", 96, 108, 107, 114},
        {"PUZK001.MCP", "save", 163, 174, 107, 114},
        {"PUZK001.MCP", "load", 163, 174, 121, 126},
        {"PUZK001.MCP", "gallery", 163, 174, 133, 140},
        {"PUZK001.MCP", "highscores", 163, 174, 147, 153},
        {"PUZK001.MCP", "new game", 163, 174, 159, 167},
        {"PUZK002.MCP", "yes", 54, 146, 175, 189},
        {"PUZK002.MCP", "no", 174, 266, 175, 189},
        {"PUZK007.MCP", "continue", 268, 301, 184, 199},
        {"PUZK008.MCP", "reset", 18, 81, 184, 199},
        {"PUZK008.MCP", "continue", 268, 301, 184, 199},
        {"FILE.MCP", "list", 18, 194, 31, 94},
        {"FILE.MCP", "one up", 205, 217, 20, 28},
        {"FILE.MCP", "page up", 205, 217, 30, 38},
        {"FILE.MCP", "to start", 205, 217, 41, 49},
        {"FILE.MCP", "to end", 205, 217, 75, 83},
        {"FILE.MCP", "page down", 205, 217, 86, 94},
        {"FILE.MCP", "one down", 205, 217, 97, 104},
        {"FILE.MCP", "cancel", 188, 241, 124, 136},
        {"FILE.MCP", "load/save", 7, 59, 124, 136},
        {"FILE.MCP", "new name", 63, 115, 124, 136},
        {"FILE.MCP", "fourth", 120, 172, 124, 136},
        {"PUZK000.MCP", "hint yes", 79 - 20, 141 - 20, 99 + 84, 110 + 84},
        {"PUZK000.MCP", "hint no", 145 - 20, 207 - 20, 99 + 84, 110 + 84},
    };
    const int rows[7][2] = {{54, 61},   {67, 74},   {80, 87},  {93, 100},
                            {106, 113}, {119, 125}, {132, 139}};
    // Both boxes are shown at y 30 and start at sheet row 0, so one list of rows serves both. The
    // first row, 54 to 61, lies at 24 to 31 on the sheet.
    for (const auto& r : rows) {
        f.push_back({"PUZK000.MCP", "game menu row", 51 - 30, 61 - 30, r[0] - 30, r[1] - 30});
        f.push_back({"PUZK000.MCP", "song row", 187 - 29, 197 - 29, r[0] - 30, r[1] - 30});
    }
    return f;
}

TEST(ClickFields, EachLiesOnADrawnControl) {
    std::map<std::string, Mcp> cache;
    for (const FieldCase& c : click_fields()) {
        // Several fields share a picture, so each file is read and decoded once.
        if (!cache.count(c.file)) cache[c.file] = load_mcp(c.file);
        const Mcp& m = cache[c.file];
        // The two maps count pixels by palette index, one for the field itself and one for the
        // border of three pixels around it.
        std::map<uint8_t, int> inside, ring;
        int ui_pixels = 0, n = 0;
        for (int y = c.y0 - 3; y <= c.y1 + 3; ++y) {
            for (int x = c.x0 - 3; x <= c.x1 + 3; ++x) {
                // The border can leave the picture: a field that ends at y 199 would reach row
                // 202.
                if (x < 0 || y < 0 || x >= 320 || y >= 200) continue;
                const uint8_t p = m.px[y * 320 + x];
                if (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1) {
                    ++inside[p];
                    ++n;
                    ui_pixels += is_ui(p);
                } else {
                    ++ring[p];
                }
            }
        }
        // The menu and song rows repeat the same name, so y0 is what tells them apart in a
        // failure.
        const std::string where =
            std::string(c.file) + " " + c.what + " at y " + std::to_string(c.y0);
        // Not flat: a control has a face and edges.
        EXPECT_GE(inside.size(), 2u) << where;
        // Drawn in the UI colours, not left as picture background.
        EXPECT_GE(ui_pixels * 10, n * 9) << where;
        // And it stands out from its surroundings: what is most common around it is rare on it.
        const auto around = std::max_element(ring.begin(), ring.end(),
                                             [](auto& a, auto& b) { return a.second < b.second; });
        // Less than half of the field may have the border's most common index. The quit field has
        // 13 * 9 = 117 pixels, so 58 pass and 59 fail. An index missing from the field counts as 0
        // and passes.
        EXPECT_LT(inside[around->first] * 2, n) << where;
    }
}

// A switch's word clicks like its box: the word is drawn inside its field (in both languages),
// and nothing of it lies in the gap beyond, where a click does nothing.
TEST(ClickFields, EachSwitchWordLiesInsideItsField) {
    struct Word {
        const char* file;
        const char* what;
        int x0, x1, y0, y1; // the field, in the picture's own coordinates
        int gap1;           // the gap runs from x1 + 1 to here
    };
    // These fields begin at x 109, right after the switch boxes in click_fields, which end at 108.
    // The gap is 160 to 162.
    std::vector<Word> words = {
        {"PUZK001.MCP", "counters", 109, 159, 119, 127, 162},
        {"PUZK001.MCP", "music", 109, 159, 132, 140, 162},
        {"PUZK001.MCP", "score", 109, 159, 146, 154, 162},
    };
    // The in-game menu's switches (rows 1, 2, 3, 5) and the songs, on the sprite sheet.
    const int rows[7][2] = {{54, 61},   {67, 74},   {80, 87},  {93, 100},
                            {106, 113}, {119, 125}, {132, 139}};
    // The numbers index rows from 0, so 1 is the row at y 67 to 74. On the sheet the word's field
    // runs from x 32 to 140 and the gap from 141 to 146.
    for (int r : {1, 2, 3, 5})
        words.push_back({"PUZK000.MCP", "switch row", 62 - 30, 170 - 30, rows[r][0] - 30,
                         rows[r][1] - 30, 176 - 30});
    for (const auto& r : rows)
        words.push_back(
            {"PUZK000.MCP", "song row", 198 - 29, 296 - 29, r[0] - 30, r[1] - 30, 302 - 29});
    for (const char* suffix : {".MCP", "E.MCP"}) {
        std::map<std::string, Mcp> cache;
        for (const Word& w : words) {
            // The base names here have seven characters, so PUZK001.MCP becomes PUZK001E.MCP in
            // the second round. A missing file decodes to zeros and then fails the count of word
            // pixels.
            const std::string file = std::string(w.file).substr(0, 7) + suffix;
            if (!cache.count(file)) cache[file] = load_mcp(file.c_str());
            const Mcp& m = cache[file];
            int inside = 0, beyond = 0;
            for (int y = w.y0; y <= w.y1; ++y) {
                for (int x = w.x0; x <= w.gap1; ++x) {
                    // Only index 255 counts as part of a word; other pixels are taken as
                    // background, both in the field and in the gap.
                    if (m.px[y * 320 + x] != 255) continue;
                    if (x <= w.x1) ++inside;
                    else ++beyond;
                }
            }
            const std::string where = file + " " + w.what + " at y " + std::to_string(w.y0);
            EXPECT_GE(inside, 10) << where << ": no word drawn in the field";
            EXPECT_EQ(beyond, 0) << where << ": the word runs past its field";
        }
    }
}

TEST(TextAreas, TheGamesTextsReadOnTheirBackgrounds) {
    struct Case {
        const char* file;
        int x0, y0, x1, y1;
        int colour;
    };
    // Each entry is the area a text may cover, both corners included, and the index it is written
    // in. An area is listed again when texts of different colours appear in it, and each colour
    // must stand out by itself.
    const Case cases[] = {
        {"PUZK001.MCP", 8, 2, 200, 9, 255},       {"PUZK001.MCP", 242, 2, 316, 9, 255},
        {"PUZK001.MCP", 8, 187, 200, 194, 225},   {"PUZK001.MCP", 208, 187, 316, 194, 225},
        {"PUZK001.MCP", 106, 178, 208, 185, 255}, {"PUZK001.MCP", 63, 152, 80, 159, 255},
        {"PUZK001.MCP", 240, 90, 257, 97, 255},   {"PUZK004.MCP", 19, 29, 300, 36, 225},
        {"PUZK004.MCP", 39, 39, 300, 46, 255},    {"PUZK007.MCP", 20, 93, 300, 100, 0},
        {"PUZK007.MCP", 20, 103, 170, 172, 255},  {"PUZK007.MCP", 100, 103, 170, 172, 228},
        {"PUZK007.MCP", 180, 103, 224, 172, 234}, {"PUZK007.MCP", 240, 103, 300, 172, 232},
        {"PUZK007.MCP", 20, 188, 200, 195, 225},  {"PUZK008.MCP", 20, 90, 300, 97, 245},
        {"PUZK008.MCP", 20, 105, 300, 171, 255},  {"PUZK008.MCP", 110, 188, 250, 195, 245},
        {"PUZK008.MCP", 100, 105, 200, 171, 225}, {"FILE.MCP", 70, 32, 190, 93, 0},
        {"FILE.MCP", 70, 32, 190, 93, 255},       {"FILE.MCP", 20, 32, 50, 93, 235},
        {"FILE.MCP", 20, 32, 50, 93, 225},        {"FILE.MCP", 236, 44, 290, 51, 255},
        {"FILE.MCP", 32, 115, 130, 122, 255},     {"FILE.MCP", 50, 148, 280, 155, 225},
        {"FILE.MCP", 172, 164, 226, 171, 255},    {"FILE.MCP", 60, 185, 260, 192, 0},
        {"PUZT006.MCP", 68, 164, 146, 171, 255},  {"PUZT000.MCP", 2, 190, 32, 197, 255},
    };
    for (const Case& c : cases) {
        // The menu's palette serves FILE.MCP; the others show their own.
        const Mcp m = load_mcp(c.file);
        const Mcp pal_src = std::string(c.file) == "FILE.MCP" ? load_mcp("PUZK001.MCP") : m;
        // Brightness is divided by 63, the highest channel value, so it runs from 0 for black to 1
        // for white.
        auto lum = [&](int i) {
            return (0.299 * pal_src.pal[i * 3] + 0.587 * pal_src.pal[i * 3 + 1] +
                    0.114 * pal_src.pal[i * 3 + 2]) /
                   63.0;
        };
        double sum = 0;
        int n = 0;
        for (int y = c.y0; y <= c.y1; ++y) {
            for (int x = c.x0; x <= c.x1; ++x) {
                sum += lum(m.px[y * 320 + x]);
                ++n;
            }
        }
        // The mean of the whole area is compared, and the text may be lighter or darker. The
        // FILE.MCP list is tested with both 0 and 255, so with black at 0 and white at 1 its mean
        // must lie between 0.25 and 0.75.
        EXPECT_GT(std::abs(lum(c.colour) - sum / n), 0.25)
            << c.file << " text in " << c.colour << " at (" << c.x0 << ", " << c.y0 << ")";
    }
}

TEST(SpriteSheet, PointerHasATransparentSurroundAndAVisibleArrow) {
    const Mcp m = load_mcp("PUZK000.MCP");
    int zero = 0, white = 0;
    // The pointer takes the 9 by 9 pixels in the lower left corner of the sheet, 81 in all. More
    // than 10 must be 0 and more than 10 must be 255.
    for (int y = 191; y < 200; ++y) {
        for (int x = 0; x < 9; ++x) {
            zero += m.px[y * 320 + x] == 0;
            white += m.px[y * 320 + x] == 255;
        }
    }
    EXPECT_GT(zero, 10);
    EXPECT_GT(white, 10);
    // This is the top left pixel of that square. As index 0 is the surround, any other index
    // counts as drawn.
    EXPECT_NE(m.px[191 * 320 + 0], 0) << "the hot corner is drawn";
}

} // namespace
} // namespace datatest
