// The pack made from decoded pixels (the page's maker): the crop and resampling, the order,
// the bundle it writes read back by the game's reader, and the contact sheet of a bundle.
#include "storage/bundle.h"
#include "tools/datagen/art/palette.h"
#include "tools/pack/make_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One puzzle in a PUZ file: 256 colours of three bytes, then a pixel index for each of the 320 x
// 200 points. The records begin after one leading byte, hence the 1 + in the offsets below.
constexpr size_t RECORD = 768 + 64000;

// A test image of four bytes a pixel, row by row, in the order red, green, blue, alpha. It starts
// as all zeros, that is transparent black.
struct Rgba {
    int w, h;
    std::vector<uint8_t> px;
    Rgba(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4) {}
    // x1 and y1 lie just outside the filled area. The colour is stored as given, not multiplied by
    // alpha, so white at alpha 128 keeps 255 in its components.
    void fill(int x0, int y0, int x1, int y1, uint32_t rgb, uint8_t alpha = 255) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = uint8_t(rgb >> 16);
                p[1] = uint8_t(rgb >> 8);
                p[2] = uint8_t(rgb);
                p[3] = alpha;
            }
    }
};

// The mean of one component over a block of a 320 x 200 RGB picture.
double mean(const std::vector<uint8_t>& rgb, int c, int x0, int y0, int x1, int y1) {
    // x1 and y1 are exclusive and the block must not be empty, since the sum is divided by its
    // area.
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += rgb[(size_t(y) * 320 + size_t(x)) * 3 + size_t(c)];
    return sum / double((x1 - x0) * (y1 - y0));
}

TEST(MakePack, TheLargest43RegionFillsTheScreen) {
    // Wide: 800 x 300, its 4:3 middle (400 x 300) red left, blue right; the sides green.
    Rgba wide(800, 300);
    // At height 300 a 4:3 region is 400 wide, so the centre crop runs from x = 200 to 600 and the
    // seam of red and blue lands at screen column 160. The means stop at 150 and start at 170 to
    // keep clear of it.
    wide.fill(0, 0, 800, 300, 0x00ff00);
    wide.fill(200, 0, 400, 300, 0xff0000);
    wide.fill(400, 0, 600, 300, 0x0000ff);
    const std::vector<uint8_t> a =
        pack::screen_from_rgba(wide.px.data(), 800, 300, pack::Align::Centre);
    ASSERT_EQ(a.size(), 320u * 200 * 3);
    EXPECT_GT(mean(a, 0, 0, 0, 150, 200), 250);
    EXPECT_GT(mean(a, 2, 170, 0, 320, 200), 250);
    EXPECT_LT(mean(a, 1, 0, 0, 320, 200), 1) << "the green sides are cut away";
    // Right at the middle the filter meets both halves; a pixel away it sees one only.
    EXPECT_GT(a[(100 * 320 + 157) * 3], 250);

    // Tall: 300 x 1000, top kept with Align::Top (the region is 300 x 225).
    Rgba tall(300, 1000);
    tall.fill(0, 0, 300, 1000, 0x202020);
    // The yellow covers exactly the region Align::Top keeps, 300 * 3 / 4 = 225 rows. The centred
    // region begins near row 387 and sees just the grey, whose components are 32.
    tall.fill(0, 0, 300, 225, 0xffff00);
    const std::vector<uint8_t> t =
        pack::screen_from_rgba(tall.px.data(), 300, 1000, pack::Align::Top);
    EXPECT_GT(mean(t, 0, 0, 0, 320, 195), 250);
    const std::vector<uint8_t> c =
        pack::screen_from_rgba(tall.px.data(), 300, 1000, pack::Align::Centre);
    EXPECT_LT(mean(c, 0, 0, 0, 320, 200), 40) << "the middle of it is grey";
}

TEST(MakePack, TransparencyIsLaidOnBlackAndEmptyInputGivesNothing) {
    Rgba clear(400, 300);
    clear.fill(0, 0, 400, 300, 0xffffff, 0);
    // The image is already 4:3, so nothing is cropped and the halves meet at column 160. White at
    // alpha 128 over black gives about 128; the right half is white at alpha 0 and must come out
    // black.
    clear.fill(0, 0, 200, 300, 0xffffff, 128);
    const std::vector<uint8_t> s =
        pack::screen_from_rgba(clear.px.data(), 400, 300, pack::Align::Centre);
    EXPECT_NEAR(mean(s, 1, 0, 0, 150, 200), 128, 1);
    EXPECT_LT(mean(s, 1, 170, 0, 320, 200), 1);
    // A width of 0 or a null pointer gives an empty vector, which is how a caller can tell that
    // there is no picture.
    EXPECT_TRUE(pack::screen_from_rgba(clear.px.data(), 0, 300, pack::Align::Centre).empty());
    EXPECT_TRUE(pack::screen_from_rgba(nullptr, 400, 300, pack::Align::Centre).empty());
}

// A picture with plain shapes (easy) or fine noise (hard to tell apart), already at 320 x 200.
std::vector<uint8_t> screen(bool shapes, uint32_t seed) {
    // The shapes have a red ramp across, a green ramp down and a blue checkerboard of 40-pixel
    // squares. The noise varies green between 90 and 129 with red and blue in fixed proportion, so
    // it has little contrast. The seed feeds the noise alone.
    std::vector<uint8_t> rgb(64000 * 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t* p = &rgb[(size_t(y) * 320 + size_t(x)) * 3];
            if (shapes) {
                p[0] = uint8_t(x * 255 / 319);
                p[1] = uint8_t(y * 255 / 199);
                p[2] = ((x / 40 + y / 40) % 2) ? 200 : 30;
            } else {
                seed = seed * 1103515245u + 12345u;
                const uint8_t v = uint8_t(90 + ((seed >> 16) % 40));
                p[0] = uint8_t(v / 3);
                p[1] = v;
                p[2] = uint8_t(v / 4);
            }
        }
    return rgb;
}

// Forty built-in puzzles that can be told apart by one byte: all pixels are index 1, and the red
// of colour 1 is the puzzle's position counted from 0. Puzzle 40 therefore carries 39.
std::vector<datagen::Picture> own_puzzles() {
    std::vector<datagen::Picture> own(40);
    for (size_t k = 0; k < own.size(); ++k) {
        own[k].pal[3] = uint8_t(k);
        std::fill(own[k].px.begin(), own[k].px.end(), uint8_t(1));
    }
    return own;
}

// The pointers lead into pics, so the vector must outlive them and must not grow while they are in
// use.
std::vector<const pack::MadePicture*> pointers(const std::vector<pack::MadePicture>& pics) {
    std::vector<const pack::MadePicture*> out;
    for (const pack::MadePicture& p : pics) out.push_back(&p);
    return out;
}

TEST(MakePack, PicturesKeepTheUiColoursAndComeEasiestFirst) {
    std::vector<pack::MadePicture> pics;
    pics.push_back(pack::make_picture("grass.jpg", screen(false, 7)));
    pics.push_back(pack::make_picture("shapes.png", screen(true, 0)));
    for (const pack::MadePicture& p : pics) {
        // Index 0 and 224 to 255 are reserved for the interface colours; a picture pixel there
        // would change with the interface. The palette checks below compare just these two ranges.
        for (uint8_t px : p.picture.px) ASSERT_TRUE(px >= 1 && px <= 223);
        datagen::Palette ui{};
        datagen::ui::apply(ui);
        EXPECT_TRUE(std::equal(ui.begin(), ui.begin() + 3, p.picture.pal.begin()));
        EXPECT_TRUE(std::equal(ui.begin() + 224 * 3, ui.end(), p.picture.pal.begin() + 224 * 3));
    }
    EXPECT_GT(pics[1].ease, pics[0].ease);
    EXPECT_TRUE(pack::hard_to_tell_apart(pics[0]));
    EXPECT_FALSE(pack::hard_to_tell_apart(pics[1]));
    // The result lists positions in pics, easiest first: the shapes at 1 come before the noise at
    // 0.
    EXPECT_EQ(pack::order_by_ease(pics), (std::vector<size_t>{1, 0}));
}

TEST(MakePack, TheBundleIsWhatTheGameReads) {
    const std::vector<datagen::Picture> own = own_puzzles();
    // Seven pictures are the least that bring the intro's own files into the bundle, so 3 and 7
    // test both forms.
    for (const size_t count : {size_t(3), size_t(7)}) {
        SCOPED_TRACE(count);
        std::vector<pack::MadePicture> pics;
        // The names carry a directory and an escape character on purpose. The record is expected
        // to drop the first and show the second as a question mark, p?0.jpg.
        for (size_t k = 0; k < count; ++k)
            pics.push_back(pack::make_picture("dir/p\x1b" + std::to_string(k) + ".jpg",
                                              screen(true, uint32_t(k))));
        const std::vector<uint8_t> bytes = bundle::encode(pack::pack_entries(pointers(pics), own));
        std::vector<bundle::Entry> entries;
        std::string error;
        ASSERT_TRUE(bundle::decode(bytes.data(), bytes.size(), entries, error)) << error;
        std::vector<std::string> names;
        for (const bundle::Entry& e : entries) names.push_back(e.name);
        // A missing name is reported as a failure, and the first entry is returned so that the
        // reference stays valid. This needs at least one entry in the bundle.
        const auto find = [&](const char* n) -> const std::vector<uint8_t>& {
            for (const bundle::Entry& e : entries)
                if (e.name == n) return e.bytes;
            ADD_FAILURE() << "no " << n;
            return entries[0].bytes;
        };
        const std::vector<uint8_t>& puz1 = find("PUZ.001");
        // Puzzle 1 is the first picture; puzzle count + 1 on are the game's own.
        EXPECT_EQ(0, std::memcmp(&puz1[1 + 768], pics[0].picture.px.data(), 64000));
        // Skips the leading byte, count records and colour 0, which lands on the red of colour 1.
        // With count 3 this is puzzle 4, the built-in at position 3, so the byte is 3.
        EXPECT_EQ(puz1[1 + count * RECORD + 3], uint8_t(count));
        // PUZ.003 opens with puzzle 40, the built-in whose marker is 39.
        EXPECT_EQ(find("PUZ.003")[1 + 3], 39);
        const std::string record(find("PACK.TXT").begin(), find("PACK.TXT").end());
        // rfind with position 0 tries just the start of the text, so the version line has to come
        // first.
        EXPECT_EQ(record.rfind("quadrello-pack 1\n", 0), 0u);
        EXPECT_NE(record.find("puzzle 1 p?0.jpg\n"), std::string::npos) << record;
        EXPECT_NE(record.find("puzzle " + std::to_string(count + 1) + " (built in)\n"),
                  std::string::npos);
        if (count < 7) {
            EXPECT_EQ(names,
                      (std::vector<std::string>{"PUZ.001", "PUZ.002", "PUZ.003", "PACK.TXT"}));
        } else {
            // The intro's pictures made again, sharing their palette with puzzle 7.
            ASSERT_EQ(names.size(), 11u);
            EXPECT_EQ(names[3], "PUZT000.MCP");
            EXPECT_EQ(names[9], "PUZT006.MCP");
            const std::vector<uint8_t>& t6 = find("PUZT006.MCP");
            // Six records precede puzzle 7, so this is the start of its palette.
            const uint8_t* pal7 = &puz1[1 + 6 * RECORD];
            // The picture file's palette: its last 768 bytes, 8-bit values that the game reads
            // back as v * 63 / 255.
            int same = 0;
            // Reading back rounds down, so the stored value has to be high enough: 158 * 63 / 255
            // gives 39, but 157 gives 38.
            for (size_t i = 0; i < 768; ++i) same += t6[t6.size() - 768 + i] * 63 / 255 == pal7[i];
            EXPECT_EQ(same, 768);
        }
    }
}

TEST(MakePack, TheContactSheetShowsEachPuzzleAndWhereItCameFrom) {
    std::vector<pack::MadePicture> pics = {pack::make_picture("shapes.png", screen(true, 0))};
    // One picture fills puzzle 1 and the built-ins fill the rest, which is why label 0 names the
    // file and label 39 does not.
    std::vector<uint8_t> bytes = bundle::encode(pack::pack_entries(pointers(pics), own_puzzles()));
    pack::ContactSheet sheet;
    std::string error;
    ASSERT_TRUE(pack::bundle_sheet(bytes.data(), bytes.size(), sheet, error)) << error;
    ASSERT_EQ(sheet.rgba.size(),
              size_t(pack::ContactSheet::WIDTH) * pack::ContactSheet::HEIGHT * 4);
    EXPECT_EQ(sheet.labels[0], "shapes.png");
    EXPECT_EQ(sheet.labels[39], "(built in)");
    // Thumbnail 1 runs from dark to red across (the picture's red ramp); thumbnail 40 is
    // the own puzzle 40: all index 1, whose red is 39 (6-bit).
    const auto at = [&](int x, int y, int c) {
        return sheet.rgba[(size_t(y) * pack::ContactSheet::WIDTH + size_t(x)) * 4 + size_t(c)];
    };
    EXPECT_LT(at(2, 60, 0), 40);
    EXPECT_GT(at(157, 60, 0), 215);
    // Thumbnails are 160 x 120, eight to a row: column 7 of row 4 is 4 * 8 + 7 = 39, counted from
    // 0, so puzzle 40. Six bits widen to eight by repeating the top bits: 39 gives 156 | 2 = 158.
    EXPECT_EQ(at(7 * 160 + 80, 4 * 120 + 60, 0), (39 << 2) | (39 >> 4));
    EXPECT_EQ(at(7 * 160 + 80, 4 * 120 + 60, 3), 255);

    // A single flipped bit must make the whole bundle fail, with an error that mentions the
    // checksum.
    bytes[40] ^= 0x10;
    EXPECT_FALSE(pack::bundle_sheet(bytes.data(), bytes.size(), sheet, error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

// The record comes in bundles from anyone: only well-formed lines of puzzles 1 to 40 name a
// puzzle's source, whatever else the file holds.
TEST(MakePack, TheRecordNamesOnlyPuzzlesOfThePack) {
    struct Case {
        const char* line;
        int number; // 0: not a puzzle's line
        const char* source;
    };
    // The accepted lines include both ends of the range, a source with a space and an empty one.
    // 4294967297 is 2 to the 32nd plus 1 and would become puzzle 1 if the number were cut to 32
    // bits.
    const Case cases[] = {
        {"puzzle 1 holiday.jpg", 1, "holiday.jpg"},
        {"puzzle 40 (built in)", 40, "(built in)"},
        {"puzzle 7 two words.png", 7, "two words.png"},
        {"puzzle 3 ", 3, ""},
        {"puzzle 0 zero.jpg", 0, ""},
        {"puzzle 41 beyond.jpg", 0, ""},
        {"puzzle -1 minus.jpg", 0, ""},
        {"puzzle 4294967297 wraps.jpg", 0, ""},
        {"puzzle 7x seven.jpg", 0, ""},
        {"puzzle  7 two spaces.jpg", 0, ""},
        {"puzzle 7", 0, ""},
        {"puzzles 7 plural.jpg", 0, ""},
        {"quadrello-pack 1", 0, ""},
    };
    for (const Case& c : cases) {
        // -5 is no puzzle number, so it shows that a refused line leaves the caller's variable as
        // it was.
        int number = -5;
        std::string source = "untouched";
        EXPECT_EQ(pack::read_record_puzzle(c.line, number, source), c.number != 0) << c.line;
        if (c.number == 0) {
            EXPECT_EQ(number, -5) << c.line;
            continue;
        }
        EXPECT_EQ(number, c.number) << c.line;
        EXPECT_EQ(source, c.source) << c.line;
        // Writing back what was read must give the same line, which ties the reader and the writer
        // to one format, down to the trailing space before an empty source.
        std::ostringstream written;
        pack::write_record_puzzle(written, number, source);
        EXPECT_EQ(written.str(), std::string(c.line) + "\n");
    }
}

} // namespace
