#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/support/graphics_fixture.h"

namespace fs = std::filesystem;

namespace {

class Font : public FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        // Every glyph a solid 5 x 8 block, except 'I' with only its leftmost and fifth
        // columns and bits 5 to 7 set (which must never show).
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < 8; ++r) font.font_bitmap[c * 8 + r] = 0x1F;
        for (int r = 0; r < 8; ++r) font.font_bitmap['I' * 8 + r] = 0xE1 | 0x10;
    }
    // Leftmost and rightmost column set in a row.
    static std::pair<int, int> extent(int page_code, int y, uint8_t colour) {
        int lo = -1, hi = -1;
        for (int x = 0; x < 320; ++x) {
            if (at(page_code, x, y) != colour) continue;
            if (lo < 0) lo = x;
            hi = x;
        }
        return {lo, hi};
    }
};

TEST_F(Font, BitZeroIsTheLeftmostColumnAndBitsAboveFourNeverShow) {
    clear_page(0, 5);
    draw_text(5, "I", 10, 20, 200, -1);
    EXPECT_EQ(at(5, 10, 20), 200);
    EXPECT_EQ(at(5, 11, 20), 0);
    EXPECT_EQ(at(5, 14, 20), 200);
    EXPECT_EQ(at(5, 15, 20), 0);
    EXPECT_EQ(at(5, 10, 27), 200);
    EXPECT_EQ(at(5, 10, 28), 0);
    EXPECT_TRUE(glyph_pixel('I', 0, 0));
    EXPECT_TRUE(glyph_pixel('I', 0, 5)); // set in the file, but columns 5 to 7 are not drawn
    EXPECT_EQ(graphics.draw_page, page(5));
}

TEST_F(Font, CentringCountsSixPixelsPerCharacter) {
    struct {
        const char* text;
        int start;
    } cases[] = {{"SPIEL OHNE WERTUNG", 106}, {"AB", 154}};
    for (const auto& c : cases) {
        clear_page(0, 4);
        draw_text(4, c.text, -1, 50, 9, -1);
        EXPECT_EQ(extent(4, 50, 9).first, c.start) << c.text;
    }
    std::string long_text(54, 'W');
    clear_page(0, 4);
    draw_text(4, long_text.c_str(), -1, 60, 9, -1);
    EXPECT_EQ(extent(4, 60, 9).first, 0);
    clear_page(0, 4);
    draw_text(4, "", -1, 60, 9, 3);
    for (int i = 0; i < PAGE_BYTES; ++i) ASSERT_EQ(page(4)[i], 0);
}

TEST_F(Font, OpaqueBackgroundSparesTheGapColumnAndSpaces) {
    for (int r = 0; r < 8; ++r) font.font_bitmap['A' * 8 + r] = 0x01;
    clear_page(5, 3);
    draw_text(3, "A A", 0, 0, 9, 1);
    EXPECT_EQ(at(3, 0, 0), 9);
    EXPECT_EQ(at(3, 1, 0), 1); // unset glyph pixel painted
    EXPECT_EQ(at(3, 5, 0), 5); // the column after a glyph keeps its colour
    EXPECT_EQ(at(3, 6, 0), 5); // a space draws nothing, not even background
    EXPECT_EQ(at(3, 8, 0), 5);
    EXPECT_EQ(at(3, 9, 0), 9); // the second A after 6 + 3 pixels
}

TEST_F(Font, NumbersAlignAtTheirEdges) {
    clear_page(0, 5);
    draw_number(5, -5, 100, 10, 7, -1);
    EXPECT_EQ(extent(5, 10, 7), std::make_pair(88, 98)); // "-5" from 88, last pixel right_x - 2
    clear_page(0, 5);
    draw_number(5, 0, 100, 10, 7, -1);
    EXPECT_EQ(extent(5, 10, 7), std::make_pair(94, 98));
    clear_page(0, 5);
    draw_number(5, 123456, 20, 10, 7, -1); // wider than its edge: starts at 0
    EXPECT_EQ(extent(5, 10, 7), std::make_pair(0, 34));
    clear_page(0, 5);
    draw_number_left(5, 40, 63, 10, 7, -1);
    EXPECT_EQ(extent(5, 10, 7), std::make_pair(63, 73));
    char text[12];
    EXPECT_EQ(format_decimal(INT32_MIN, text), 11);
    EXPECT_STREQ(text, "-2147483648");
}

TEST_F(Font, ShortFontFileFillsOnlyItsBeginning) {
    const fs::path old = fs::current_path();
    char templ[] = "/tmp/quadrello-font-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    fs::current_path(dir);
    std::ofstream("C_Z88.FNT", std::ios::binary) << std::string(10, '\x03');
    load_font("C_Z88.FNT");
    EXPECT_EQ(font.font_bitmap[9], 0x03);
    EXPECT_EQ(font.font_bitmap[10], 0x1F);
    load_font("MISSING.FNT");
    EXPECT_EQ(font.font_bitmap[0], 0x03);
    fs::current_path(old);
    fs::remove_all(dir);
}

} // namespace
