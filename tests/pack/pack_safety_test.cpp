// quadrello-pack and the player's files: a pack in play is never replaced, a run cut off
// half-way loses nothing, names cannot steer the terminal, pictures too large to hold are read
// in rows, and every orientation tag is honoured.
#include "tests/pack/pack_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace packtest {
namespace {

namespace fs = std::filesystem;

// A process id that no process has: above any pid_max Linux allows.
constexpr const char* DEAD_PID = "99999999";

std::vector<std::string> hidden_beside(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.find(".packing-") != std::string::npos) names.push_back(n);
    }
    return names;
}

TEST_F(Pack, APackInPlayIsNotReplaced) {
    make_photo(at("a.png"), 320, 240, 1);
    make_photo(at("b.png"), 320, 240, 2);
    fs::create_directories(at("home"));
    ASSERT_EQ(pack("--out " + quote(at("home/data")) + " " + quote(at("a.png"))).status, 0);
    const std::vector<uint8_t> before = read_file(at("home/data/PUZ.001"));
    // The game's lock on its player's folder: the pack folder itself, or the one given by --home.
    struct Case {
        std::string locked, args;
    };
    const std::vector<Case> cases = {
        {"home/data", ""},
        {"home", "--home " + quote(at("home")) + " "},
    };
    for (const Case& c : cases) {
        const int fd = open(at(c.locked + "/.quadrello.lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        const ToolRun r =
            pack(c.args + "--out " + quote(at("home/data")) + " " + quote(at("b.png")));
        EXPECT_EQ(r.status, 1) << c.locked << "\n" << r.output;
        EXPECT_NE(r.output.find("a game is playing it"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("nothing written"), std::string::npos) << r.output;
        EXPECT_EQ(read_file(at("home/data/PUZ.001")), before) << c.locked;
        EXPECT_TRUE(hidden_beside(at("home")).empty());
        close(fd);
        // The game gone, the same run replaces the pack.
        const ToolRun again =
            pack(c.args + "--out " + quote(at("home/data")) + " " + quote(at("b.png")));
        EXPECT_EQ(again.status, 0) << again.output;
        EXPECT_NE(read_file(at("home/data/PUZ.001")), before) << c.locked;
        ASSERT_EQ(pack("--out " + quote(at("home/data")) + " " + quote(at("a.png"))).status, 0);
    }
}

TEST_F(Pack, ARunCutOffBetweenItsTwoStepsLosesNoPlayersFile) {
    make_photo(at("a.png"), 320, 240, 1);
    ASSERT_EQ(pack("--out " + quote(at("out")) + " " + quote(at("a.png"))).status, 0);
    const std::vector<uint8_t> table(280, 7), saved(100, 9);
    testsupport::write_bytes(at("out/PUZH.1"), table);
    testsupport::write_bytes(at("out/MEINS.PGS"), saved);
    // Killed on a file system without an atomic exchange, after the old pack went aside and
    // before the new one came in: no pack in place, the old one aside, the new one half made.
    const std::string aside = at(std::string(".out.packing-") + DEAD_PID + "-old");
    const std::string work = at(std::string(".out.packing-") + DEAD_PID);
    fs::rename(at("out"), aside);
    fs::create_directory(work);
    fs::copy_file(aside + "/PUZ.001", work + "/PUZ.001");
    fs::copy_file(aside + "/PUZH.1", work + "/PUZH.1");
    const ToolRun r = pack("--out " + quote(at("out")) + " " + quote(at("a.png")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("put back"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(at("out/PUZH.1")), table);
    EXPECT_EQ(read_file(at("out/MEINS.PGS")), saved);
    EXPECT_TRUE(hidden_beside(dir).empty());

    // Killed after the new pack came in: the old one aside holds a saved game the new one
    // lacks (it was made after the copy). That folder stays, with the file.
    fs::create_directory(aside);
    testsupport::write_bytes(aside + "/PUZ.001", read_file(at("out/PUZ.001")));
    testsupport::write_bytes(aside + "/PUZH.1", table);
    testsupport::write_bytes(aside + "/LATER.PGS", saved);
    const ToolRun kept = pack("--out " + quote(at("out")) + " " + quote(at("a.png")));
    ASSERT_EQ(kept.status, 0) << kept.output;
    EXPECT_NE(kept.output.find("kept " + aside), std::string::npos) << kept.output;
    EXPECT_EQ(read_file(aside + "/LATER.PGS"), saved);
    EXPECT_FALSE(fs::exists(aside + "/PUZ.001")) << "the data files go";
    EXPECT_FALSE(fs::exists(aside + "/PUZH.1")) << "so do the files the pack has";
}

TEST_F(Pack, FileNamesCannotSteerTheTerminal) {
    struct Case {
        std::string name, shown;
    };
    const std::vector<Case> cases = {
        {"clear\x1b[2J.png", "clear\\x1b[2J.png"},
        {"title\x1b]0;x\x07.png", "title\\x1b]0;x\\x07.png"},
        {"line\nfeed.png", "line\\x0afeed.png"},
        {"c1\xc2\x9b"
         "31m.png",
         "c1\\xc2\\x9b31m.png"},
        {"latin1\xe9.png", "latin1\\xe9.png"},
        {"caf\xc3\xa9.png", "caf\xc3\xa9.png"},
    };
    std::string args;
    for (const Case& c : cases) {
        make_photo(at(c.name), 64, 48, 3);
        args.append(" ").append(quote(at(c.name)));
    }
    args += " " + quote(at("missing\x1b[31m.gif"));
    const ToolRun r = pack("--out " + quote(at("out\x1b[1m")) + args);
    ASSERT_EQ(r.status, 0) << r.output;
    for (const Case& c : cases) EXPECT_NE(r.output.find(c.shown), std::string::npos) << c.shown;
    EXPECT_NE(r.output.find("missing\\x1b[31m.gif: cannot be read"), std::string::npos);
    EXPECT_NE(r.output.find("out\\x1b[1m"), std::string::npos);
    for (char ch : r.output) {
        const auto u = static_cast<unsigned char>(ch);
        EXPECT_TRUE(u >= 0x20 || ch == '\n') << "control character " << int(u);
        if (u < 0x20 && ch != '\n') break;
    }
}

// Large PNG files are read a row at a time, plain or interlaced, their crop added up in
// blocks; the result is the same crop as a small picture's.
TEST_F(Pack, APngTooLargeToHoldIsReadInRows) {
    // 1400 x 16000: the centred 4:3 region is 1400 x 1050, two blocks of 2 x 2 a pixel. The
    // least compression: most of this test's time was zlib's, in ImageMagick.
    const std::string fast = " -define png:compression-level=1 ";
    convert("-size 1400x16000 gradient:'#d03010-#1040e0' -fill '#f0f020' -draw "
            "'circle 700,8000 700,7700' -fill '#102010' -draw 'rectangle 100,7600 300,8300' "
            "-interlace None" +
            fast + quote(at("wide-None.png")));
    convert(quote(at("wide-None.png")) + " -interlace PNG" + fast + quote(at("wide-PNG.png")));
    const std::vector<uint8_t> reference = reference_rgb(at("wide-None.png"), 1400, 16000);
    for (const char* interlace : {"None", "PNG"}) {
        const std::string file = at(std::string("wide-") + interlace + ".png");
        const ToolRun r = pack("--out " + quote(at("out")) + " " + quote(file));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("1400 x 16000 png"), std::string::npos) << r.output;
        const DeltaE d = delta_e(screen_rgb(read_archive(at("out/PUZ.001"))[0]), reference);
        EXPECT_LT(d.mean, 4.0) << interlace;
        EXPECT_LT(d.p95, 10.0) << interlace;
    }
}

// Every orientation tag: the picture is shown as the camera saw it, its top kept with
// --align top.
TEST_F(Pack, HonoursEveryOrientationTag) {
    // Upright: blue, a red band at the top, a green square at its left end.
    convert("-size 300x400 xc:'#2040c0' -fill '#e02020' -draw 'rectangle 0,0 299,99' -fill "
            "'#20c020' -draw 'rectangle 0,0 99,99' " +
            quote(at("upright.png")));
    // How the camera stores it for each tag: the opposite of what the tag asks for.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, ""},           {2, "-flop"},       {3, "-rotate 180"}, {4, "-flip"},
        {5, "-transpose"}, {6, "-rotate -90"}, {7, "-transverse"}, {8, "-rotate 90"},
    };
    for (const auto& [tag, undo] : cases) {
        const std::string file = at("tag" + std::to_string(tag) + ".jpg");
        convert(quote(at("upright.png")) + " " + undo + " -quality 95 " + quote(file));
        // APP1 with a little-endian TIFF header and one IFD entry: 0112h, SHORT, 1, the tag.
        std::vector<uint8_t> jpg = read_file(file);
        ASSERT_GT(jpg.size(), 2u);
        const std::vector<uint8_t> app1 = {
            0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I',          'I', 42, 0, 8, 0, 0, 0,
            1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, uint8_t(tag), 0,   0,  0, 0, 0, 0, 0};
        jpg.insert(jpg.begin() + 2, app1.begin(), app1.end());
        testsupport::write_bytes(file, jpg);
        const ToolRun r = pack("--align top --out " + quote(at("out")) + " " + quote(file));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("300 x 400 jpeg"), std::string::npos) << tag << r.output;
        const std::vector<uint8_t> rgb = screen_rgb(read_archive(at("out/PUZ.001"))[0]);
        auto px = [&](int x, int y) { return &rgb[size_t(y * 320 + x) * 3]; };
        EXPECT_GT(px(20, 20)[1], 150) << "tag " << tag << ": green at the top left";
        EXPECT_GT(px(300, 20)[0], 150) << "tag " << tag << ": red at the top right";
        EXPECT_GT(px(160, 190)[2], 150) << "tag " << tag << ": blue below";
    }
}

} // namespace
} // namespace packtest
