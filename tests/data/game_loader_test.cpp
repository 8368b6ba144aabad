// Every generated picture as the game itself reads it: the game's MCP loader and archive loader
// fill whole pages with the same pixels and palettes the independent reader of these tests sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/state.h"
#include "graphics/mcp.h"
#include "graphics/pages.h"
#include "platform/headless/headless.h"
#include "storage/archive.h"
#include "tests/data/data_files.h"
#include "tests/support/fresh_state.h"

namespace fs = std::filesystem;

namespace {

class GameLoader : public ::testing::Test {
  protected:
    fs::path old_dir;
    void SetUp() override {
        ASSERT_FALSE(datatest::data_dir().empty());
        old_dir = fs::current_path();
        fs::current_path(datatest::data_dir());
        testsupport::reset_program_state();
    }
    void TearDown() override { fs::current_path(old_dir); }
};

TEST_F(GameLoader, EveryPictureFillsItsWholePage) {
    int pictures = 0;
    for (const std::string& name : datatest::list_files(datatest::data_dir())) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".MCP") continue;
        ++pictures;
        const datatest::Bytes file = datatest::read_bytes(datatest::data_dir() + "/" + name);
        ASSERT_GT(file.size(), 896u) << name;
        Page decoded{};
        EXPECT_EQ(decode_mcp_pixels(file.data() + 128, static_cast<int32_t>(file.size() - 896),
                                    decoded.data()),
                  PAGE_BYTES)
            << name;

        // Two loads over two different fillings: a pixel the decoder left alone would differ.
        clear_page(0x11, 1);
        load_mcp(5, 1, name.c_str(), 1);
        const Page first = graphics.pages[0];
        clear_page(0x22, 1);
        load_mcp(5, 1, name.c_str(), 1);
        EXPECT_EQ(graphics.pages[0], first) << name;

        const datatest::Mcp expected = datatest::load_mcp(name);
        EXPECT_TRUE(std::equal(expected.px.begin(), expected.px.end(), first.begin())) << name;
        EXPECT_TRUE(
            std::equal(expected.pal.begin(), expected.pal.end(), graphics.current_palette.begin()))
            << name;
    }
    // Every picture of the game's table and its English twin: none was left out.
    EXPECT_EQ(pictures, static_cast<int>(datatest::table_pictures(true).size()));
}

TEST_F(GameLoader, EveryPuzzleLoadsThroughTheArchiveLoader) {
    const std::vector<datatest::Record> archives[3] = {datatest::load_archive("PUZ.001"),
                                                       datatest::load_archive("PUZ.002"),
                                                       datatest::load_archive("PUZ.003")};
    for (int puzzle = 1; puzzle <= 40; ++puzzle) {
        game.archive_number = select_puzzle_archive(static_cast<int16_t>(puzzle));
        clear_page(0x33, 3);
        ASSERT_EQ(load_archive_picture(game.archive_record, 3, game.archive_name.data(), 1), 1)
            << puzzle;
        const auto& records = archives[game.archive_number];
        ASSERT_LT(game.archive_record, records.size()) << puzzle;
        const datatest::Record& r = records[game.archive_record];
        EXPECT_TRUE(std::equal(r.px.begin(), r.px.end(), graphics.pages[2].begin())) << puzzle;
        EXPECT_TRUE(std::equal(r.pal.begin(), r.pal.end(), graphics.current_palette.begin()))
            << puzzle;
    }
}

} // namespace
