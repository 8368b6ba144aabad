// Shared pieces of the pack tests: fixture images by ImageMagick, runs of the tool, and the
// game's files read back as the game reads them.
#pragma once

#include "tests/support/robot_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace packtest {

struct ToolRun {
    int status = -1;
    std::string output; // standard output and error together
};
// Runs a shell command line; its output is captured.
ToolRun shell(const std::string& command);
// Runs the pack tool with the given arguments (already quoted where needed).
ToolRun pack(const std::string& args);
std::string quote(const std::string& s);

// ImageMagick's convert with the given arguments; fails the test when it fails.
void convert(const std::string& args);
// A picture with real detail: smooth colour, soft shapes and edges, from a fixed seed.
void make_photo(const std::string& path, int w, int h, int seed);

std::vector<uint8_t> read_file(const std::string& path);

struct Record {
    std::vector<uint8_t> pal; // 768 six-bit values
    std::vector<uint8_t> px;  // 64000 indices
};
// Every record of an archive, up to its first byte's count.
std::vector<Record> read_archive(const std::string& path);
// An MCP picture decoded as the game decodes it; palette as 6-bit values.
Record read_mcp(const std::string& path);

// The picture as the screen shows it: 320 x 200 x 3 bytes.
std::vector<uint8_t> screen_rgb(const Record& r);
// The source image's largest centred 4:3 region resampled to 320 x 200 by ImageMagick.
std::vector<uint8_t> reference_rgb(const std::string& source, int w, int h);

struct DeltaE {
    double mean = 0, p95 = 0;
};
// CIELAB colour difference of two 320 x 200 RGB pictures, over all pixels.
DeltaE delta_e(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// A temporary folder for each test, removed when the test passed.
class Pack : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        dir = testsupport::make_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    // Nothing of a pack at out, and no working folder left beside it.
    void expect_nothing_written(const std::string& out) const {
        EXPECT_FALSE(std::filesystem::exists(out)) << out;
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(out).parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".packing-"), std::string::npos)
                << e.path();
    }
};

} // namespace packtest
