/*
 * Feeds small picture files to load_mcp and inspects what it leaves behind. A file is a 128-byte
 * header, run-length coded pixels and a 768-byte palette at the end. The loader puts the coded
 * bytes on a staging page (5 in these tests), decodes them onto the target page and, with flag 1,
 * takes the palette scaled to six bits. The tests cover the coding rules, the page selections, and
 * files that are missing, cut short, too long or random.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics/mcp.h"
#include "tests/support/graphics_fixture.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary directory as the current one, because the pictures are
// written and loaded by bare file name.
class Mcp : public FreshMachine {
  protected:
    fs::path old_dir, dir;
    void SetUp() override {
        FreshMachine::SetUp();
        old_dir = fs::current_path();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a string literal.
        char templ[] = "/tmp/quadrello-mcp-XXXXXX";
        dir = mkdtemp(templ);
        fs::current_path(dir);
    }
    void TearDown() override {
        // Step out before deleting, so that the process is not left in a directory that no longer
        // exists.
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    // A picture file: header, coded data, palette (or none when palette is empty).
    static void write_mcp(const char* name, const std::vector<uint8_t>& coded,
                          const std::vector<uint8_t>& palette) {
        // The header is filler: the tests that use it decode correctly although it holds no valid
        // fields.
        std::vector<uint8_t> bytes(128, 0xAB);
        bytes.insert(bytes.end(), coded.begin(), coded.end());
        bytes.insert(bytes.end(), palette.begin(), palette.end());
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    static std::vector<uint8_t> flat_palette(uint8_t v) { return std::vector<uint8_t>(768, v); }
};

TEST_F(Mcp, LiteralBytesDecodeOneToOne) {
    std::vector<uint8_t> coded(PAGE_BYTES);
    // Values stop at 192 (0xC0), the highest byte that stands for itself; from 0xC1 on a byte
    // starts a run.
    for (int i = 0; i < PAGE_BYTES; ++i) coded[i] = static_cast<uint8_t>(i % 193);
    write_mcp("LIT.MCP", coded, flat_palette(0));
    load_mcp(5, 1, "LIT.MCP", 0);
    EXPECT_EQ(std::memcmp(page(1), coded.data(), PAGE_BYTES), 0);
}

TEST_F(Mcp, RunsFillThePageAndC0IsALiteral) {
    std::vector<uint8_t> coded;
    // 0xFF is a run of 63 and 0xF7 a run of 55: 1015 * 63 + 55 = 64000, exactly one page.
    for (int i = 0; i < 1015; ++i) coded.insert(coded.end(), {0xFF, 0xC8});
    coded.insert(coded.end(), {0xF7, 0xC8});
    ASSERT_EQ(coded.size(), 2032u);
    write_mcp("ONE.MCP", coded, flat_palette(0));
    load_mcp(5, 2, "ONE.MCP", 0);
    for (int i = 0; i < PAGE_BYTES; ++i) ASSERT_EQ(page(2)[i], 200) << i;

    // A pixel of 0xC1 or more cannot be a literal, so it is written as a run of one: 0xC1 and then
    // the value.
    write_mcp("C0.MCP", {0xC0, 0x05, 0xC1, 0xC1}, flat_palette(0));
    load_mcp(5, 3, "C0.MCP", 0);
    EXPECT_EQ(at(3, 0, 0), 192);
    EXPECT_EQ(at(3, 1, 0), 5);
    EXPECT_EQ(at(3, 2, 0), 0xC1); // a run of one
}

TEST_F(Mcp, PaletteIsTakenOnlyWithFlagOneAndScaledToSixBits) {
    std::vector<uint8_t> pal(768, 0);
    const uint8_t in[] = {0, 4, 5, 128, 254, 255};
    // Each value is v * 63 / 255, rounded down: 128 gives 31 and 4 gives 0, where a shift by two
    // bits would give 32 and 1.
    const uint8_t out[] = {0, 0, 1, 31, 62, 63};
    for (int i = 0; i < 6; ++i) pal[i] = in[i];
    write_mcp("PAL.MCP", {0x01}, pal);
    graphics.current_palette.fill(9);
    load_mcp(5, 1, "PAL.MCP", 0);
    for (uint8_t v : graphics.current_palette) ASSERT_EQ(v, 9);
    load_mcp(5, 1, "PAL.MCP", 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(graphics.current_palette[i], out[i]) << int(in[i]);
    // The DAC is left to apply_palette.
    EXPECT_EQ(pc::dac_registers()[5], 0);
}

TEST_F(Mcp, MissingFileChangesNothing) {
    clear_page(3, 1);
    clear_page(4, 5);
    // Pages 2 and 3 are neither the staging nor the target page of the load, so a changed
    // selection would show.
    select_source_page(2);
    select_draw_page(3);
    graphics.current_palette.fill(7);
    load_mcp(5, 1, "NONE.MCP", 1);
    EXPECT_EQ(at(1, 100, 100), 3);
    EXPECT_EQ(at(5, 0, 0), 4);
    EXPECT_EQ(graphics.current_palette[0], 7);
    EXPECT_EQ(graphics.source_page, page(2));
    EXPECT_EQ(graphics.draw_page, page(3));
}

TEST_F(Mcp, StagingPageKeepsTheCodedBytesAndSelectionsFollowTheLoad) {
    clear_page(0x55, 5);
    // Three coded bytes become four pixels, 0x11 three times and 0x22. The fourth byte of page 5
    // keeps its 0x55, so the palette behind the data is not staged.
    write_mcp("STAGE.MCP", {0xC3, 0x11, 0x22}, flat_palette(0));
    load_mcp(5, 1, "STAGE.MCP", 0);
    EXPECT_EQ(at(5, 0, 0), 0xC3);
    EXPECT_EQ(at(5, 1, 0), 0x11);
    EXPECT_EQ(at(5, 2, 0), 0x22);
    EXPECT_EQ(at(5, 3, 0), 0x55);
    EXPECT_EQ(graphics.source_page, page(5));
    EXPECT_EQ(graphics.draw_page, page(1));
    EXPECT_EQ(at(1, 0, 0), 0x11);
    EXPECT_EQ(at(1, 3, 0), 0x22);
}

TEST_F(Mcp, ShortDataLeavesTheRestOfThePageAndARunCutAtTheEndStops) {
    clear_page(9, 2);
    // 0xC5 asks for five pixels but its value byte is absent. The palette's first 0 must not be
    // taken for it, so pixel 3 keeps its 9.
    write_mcp("SHORT.MCP", {1, 2, 3, 0xC5}, flat_palette(0));
    load_mcp(5, 2, "SHORT.MCP", 0);
    EXPECT_EQ(at(2, 0, 0), 1);
    EXPECT_EQ(at(2, 2, 0), 3);
    EXPECT_EQ(at(2, 3, 0), 9);
    EXPECT_EQ(at(2, 319, 199), 9);
}

TEST_F(Mcp, DataLongerThanThePageIsCutAndThePaletteStillFound) {
    // The palette is looked for at the end of the file. Read straight after the first 64000 bytes,
    // it would begin with 7s and scale to 1 instead of 63.
    std::vector<uint8_t> coded(PAGE_BYTES + 5000, 0x07);
    coded[PAGE_BYTES - 1] = 0xFF; // a run at the page's very end reaches no further
    coded[PAGE_BYTES] = 0x08;
    write_mcp("LONG.MCP", coded, flat_palette(255));
    load_mcp(5, 4, "LONG.MCP", 1);
    EXPECT_EQ(at(4, 0, 0), 7);
    EXPECT_EQ(at(4, 318, 199), 7);
    EXPECT_EQ(graphics.current_palette[767], 63);
}

TEST_F(Mcp, FilesTooShortForHeaderAndPaletteAreHarmless) {
    // The sizes sit on both sides of 128, the header alone, and of 896, header plus palette with
    // no pixels.
    for (size_t size : {0u, 1u, 127u, 128u, 129u, 500u, 895u, 896u, 897u}) {
        std::vector<uint8_t> bytes(size, 0xC7);
        std::ofstream("TINY.MCP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        clear_page(3, 1);
        load_mcp(5, 1, "TINY.MCP", 1);
        // Whatever arrived, nothing past a buffer was touched (the sanitizer build checks).
        EXPECT_LE(graphics.current_palette[0], 63) << size;
    }
}

TEST_F(Mcp, APictureFromAStandardPcxEncoderDecodesToItsPixels) {
    fs::copy_file(fs::path(FIXTURE_DIR) / "pattern.pcx", "PATTERN.MCP");
    load_mcp(5, 3, "PATTERN.MCP", 1);
    // The file's own 8-bit palette gives back the colours the encoder was given.
    const std::vector<uint8_t> file = [] {
        std::ifstream f("PATTERN.MCP", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                                    std::istreambuf_iterator<char>());
    }();
    const uint8_t* pal8 = file.data() + file.size() - 768;
    ASSERT_EQ(file[file.size() - 769], 0x0C);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Cells of 10 x 10 pixels, 32 to a row. Pixel 25,13 lies in cell 2 + 32 = 34, whose
            // red is 34 * 7 = 238. Colours are compared and not indices, so the order of the
            // encoder's palette does not matter.
            const int k = (x / 10 + (y / 10) * 32) % 256;
            const uint8_t* c = pal8 + at(3, x, y) * 3;
            ASSERT_EQ(c[0], k * 7 % 256) << x << "," << y;
            ASSERT_EQ(c[1], k * 13 % 256) << x << "," << y;
            ASSERT_EQ(c[2], k * 29 % 256) << x << "," << y;
        }
    }
}

} // namespace

namespace {

// Random files of every size around the interesting ones: under the sanitizer build any read or
// write outside a buffer fails the run.
TEST_F(Mcp, RandomFilesStayInsideTheBuffers) {
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so they are dropped.
        return seed >> 8;
    };
    for (int round = 0; round < 60; ++round) {
        // The first 20 files stay near the 896 bytes of header and palette; the later ones can
        // also exceed a full page.
        const size_t size = round < 20 ? next() % 1200 : next() % 70000;
        std::vector<uint8_t> bytes(size);
        // About half the bytes are forced to 0xC0 or above, which makes runs frequent, also at the
        // end of the data.
        for (auto& b : bytes)
            b = static_cast<uint8_t>(next() & 1 ? 0xC0 | (next() & 0x3F) : next());
        std::ofstream("RANDOM.MCP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        load_mcp(5, static_cast<int16_t>(1 + round % 4), "RANDOM.MCP",
                 static_cast<uint8_t>(round & 1));
        for (uint8_t v : graphics.current_palette) ASSERT_LE(v, 63);
    }
}

} // namespace
