// A pack as one file: written by the tool beside or instead of the folder, played by the robot
// as the game plays it, refused whole when damaged, never written over a file of another kind.
#include "tests/pack/pack_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace packtest {
namespace {

namespace fs = std::filesystem;

std::string text_of(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST_F(Pack, ABundlePlaysAsItsPackDoes) {
    make_photo(at("holiday.jpg"), 1200, 900, 42);
    const ToolRun both = pack("--out " + quote(at("out")) + " --bundle " + quote(at("a.qpack")) +
                              " " + quote(at("holiday.jpg")));
    ASSERT_EQ(both.status, 0) << both.output;
    // Alone, and from the folder as it is: the same file.
    const ToolRun alone = pack("--bundle " + quote(at("b.qpack")) + " " + quote(at("holiday.jpg")));
    ASSERT_EQ(alone.status, 0) << alone.output;
    const ToolRun again = pack("--out " + quote(at("out")) + " --bundle " + quote(at("c.qpack")));
    ASSERT_EQ(again.status, 0) << again.output;
    const std::vector<uint8_t> bytes = read_file(at("a.qpack"));
    EXPECT_EQ(read_file(at("b.qpack")), bytes);
    EXPECT_EQ(read_file(at("c.qpack")), bytes);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".pack"), std::string::npos) << e.path();
    // Its record names the pictures, not the folders they came from.
    EXPECT_NE(text_of(bytes).find("puzzle 1 holiday.jpg\n"), std::string::npos);
    EXPECT_EQ(text_of(bytes).find(dir), std::string::npos);

    // Played from the file: the solved board is the pack's first picture.
    const auto run = testsupport::run_robot(
        "wait 20000\nclick 300 60\ntype spieler\nkey enter\nwait 8000\n"
        "click 102 136\nwait 200\nclick 102 110\nwait 3000\nsolve\npage 4 solved.png\n",
        "", 1, at("a.qpack"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const testsupport::Image solved = testsupport::read_png(run.out_dir + "/solved.png");
    ASSERT_TRUE(solved.ok());
    EXPECT_EQ(solved.rgb, screen_rgb(read_archive(at("out/PUZ.001"))[0]));
    std::error_code ec;
    fs::remove_all(run.out_dir, ec);
    fs::remove_all(run.workdir, ec);
}

TEST_F(Pack, ADamagedBundleIsRefusedAndNothingIsWritten) {
    make_photo(at("a.png"), 320, 240, 1);
    ASSERT_EQ(pack("--bundle " + quote(at("a.qpack")) + " " + quote(at("a.png"))).status, 0);
    std::vector<uint8_t> bytes = read_file(at("a.qpack"));
    bytes[bytes.size() / 3] ^= 0x10;
    testsupport::write_bytes(at("bad.qpack"), bytes);
    const std::string workdir = testsupport::make_temp_dir();
    const auto run = testsupport::run_robot("wait 1000\n", workdir, 1, at("bad.qpack"));
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("bad.qpack is damaged"), std::string::npos) << run.output;
    for (const auto& e : fs::directory_iterator(workdir))
        EXPECT_EQ(e.path().filename().string().find(".pack-data"), std::string::npos) << e.path();
    std::error_code ec;
    fs::remove_all(workdir, ec);
    fs::remove_all(run.out_dir, ec);
}

TEST_F(Pack, ABundleIsNeverWrittenOverAnotherFile) {
    make_photo(at("a.png"), 320, 240, 1);
    const std::vector<uint8_t> photo = read_file(at("a.png"));
    const ToolRun r = pack("--bundle " + quote(at("a.png")) + " " + quote(at("a.png")));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("is not a picture pack; choose another name"), std::string::npos)
        << r.output;
    EXPECT_EQ(read_file(at("a.png")), photo);
    // An earlier bundle is replaced.
    ASSERT_EQ(pack("--bundle " + quote(at("p.qpack")) + " " + quote(at("a.png"))).status, 0);
    make_photo(at("b.png"), 320, 240, 2);
    const std::vector<uint8_t> first = read_file(at("p.qpack"));
    ASSERT_EQ(pack("--bundle " + quote(at("p.qpack")) + " " + quote(at("b.png"))).status, 0);
    EXPECT_NE(read_file(at("p.qpack")), first);
}

} // namespace
} // namespace packtest
