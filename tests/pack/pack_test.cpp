// quadrello-pack from the outside: every common format, the geometry of the crop, the game's
// colours kept, the intro, more and fewer than 40 pictures, the order by difficulty, every bad
// input with its message and nothing written, a pack played to the end through the robot.
#include "tests/pack/pack_fixture.h"
#include "tests/support/robot_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace packtest {
namespace {

namespace fs = std::filesystem;

bool is_ui(uint8_t i) { return i == 0 || i >= 224; }

// Colour tolerances for a photograph through the game's 223 colours with dithering, against
// the same crop resampled by ImageMagick: per pixel, CIELAB delta E.
constexpr double MEAN_DELTA_E = 4.0;
constexpr double P95_DELTA_E = 10.0;

TEST_F(Pack, ReadsEveryCommonFormatColourOrGreyWithOrWithoutAlpha) {
    make_photo(at("photo.png"), 400, 300, 3);
    struct Case {
        const char* file;
        const char* convert_args; // from photo.png
    };
    const Case cases[] = {
        {"p.png", ""},
        {"p.jpg", "-quality 92"},
        {"p.gif", ""},
        {"p.bmp", ""},
        {"p.webp", "-quality 90"},
        {"grey.png", "-colorspace Gray"},
        {"grey.jpg", "-colorspace Gray -quality 92"},
        {"deep.png", "-depth 16"},
        {"alpha.png", "-alpha set -channel A -evaluate set 100% +channel"},
        {"alpha.webp", "-alpha set -channel A -evaluate set 100% +channel -quality 90"},
        {"cmyk.jpg", "-colorspace CMYK -quality 95"},
        {"grey_alpha.png", "-colorspace Gray -alpha set"},
    };
    std::string files;
    for (const Case& c : cases) {
        convert(quote(at("photo.png")) + " " + c.convert_args + " " + quote(at(c.file)));
        files += " " + quote(at(c.file));
    }
    const ToolRun r = pack("--out " + quote(at("out")) + files);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<Record> puz1 = read_archive(at("out/PUZ.001"));
    ASSERT_EQ(puz1.size(), 19u);
    const std::vector<uint8_t> ref = reference_rgb(at("photo.png"), 400, 300);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = cases[i].file;
        std::vector<uint8_t> want = ref;
        if (name.rfind("grey", 0) == 0) want = reference_rgb(at("grey.png"), 400, 300);
        const DeltaE d = delta_e(screen_rgb(puz1[i]), want);
        if (name == "cmyk.jpg") {
            // An untagged CMYK JPEG has no one right sRGB: libvips assumes a press profile,
            // ImageMagick the plain inverse. Close enough to be the same picture; an inverted
            // or swapped channel would be far off.
            EXPECT_LT(d.mean, 20.0) << name;
            continue;
        }
        EXPECT_LT(d.mean, MEAN_DELTA_E) << name;
        EXPECT_LT(d.p95, P95_DELTA_E) << name;
    }
    for (const Case& c : cases)
        EXPECT_NE(r.output.find(std::string(c.file) + ": 400 x 300"), std::string::npos)
            << r.output;
    // An opaque alpha channel changes nothing; a transparent one shows black.
    convert("-size 80x60 xc:none -fill '#ff0000' -draw 'rectangle 0,0 39,59' " +
            quote(at("half.png")));
    ASSERT_EQ(pack("--out " + quote(at("out2")) + " " + quote(at("half.png"))).status, 0);
    const Record half = read_archive(at("out2/PUZ.001"))[0];
    const std::vector<uint8_t> rgb = screen_rgb(half);
    const uint8_t* left = &rgb[(100 * 320 + 60) * 3];
    const uint8_t* right = &rgb[(100 * 320 + 260) * 3];
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[1], 40);
    EXPECT_LT(right[0] + right[1] + right[2], 30) << "transparent is black";
}

TEST_F(Pack, HonoursTheJpegOrientationTag) {
    // Red on top as the camera saw it, stored turned a quarter with the tag saying so
    // (orientation 6: turn clockwise to view).
    convert("-size 300x400 xc:'#2040c0' -fill '#e02020' -draw 'rectangle 0,0 299,99' " +
            quote(at("upright.png")));
    convert(quote(at("upright.png")) + " -rotate -90 -quality 95 " + quote(at("stored.jpg")));
    std::vector<uint8_t> jpg = read_file(at("stored.jpg"));
    ASSERT_GT(jpg.size(), 2u);
    // APP1 with a little-endian TIFF header and one IFD entry: 0112h, SHORT, 1, value 6.
    const std::vector<uint8_t> app1 = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
        1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};
    jpg.insert(jpg.begin() + 2, app1.begin(), app1.end());
    testsupport::write_bytes(at("turned.jpg"), jpg);
    const ToolRun info =
        shell("identify -format '%[orientation] %wx%h' " + quote(at("turned.jpg")));
    ASSERT_EQ(info.output, "RightTop 400x300") << info.output;
    const ToolRun r = pack("--align top --out " + quote(at("out")) + " " + quote(at("turned.jpg")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("turned.jpg: 300 x 400 jpeg"), std::string::npos) << r.output;
    const std::vector<uint8_t> rgb = screen_rgb(read_archive(at("out/PUZ.001"))[0]);
    const uint8_t* top = &rgb[(10 * 320 + 160) * 3];
    const uint8_t* bottom = &rgb[(190 * 320 + 160) * 3];
    EXPECT_GT(top[0], 150) << "the red band is at the top";
    EXPECT_GT(bottom[2], 150) << "blue below it";
}

// Where a filled circle lies in a record: its bounding box.
struct Box {
    int x0 = 320, y0 = 200, x1 = -1, y1 = -1;
};
Box red_box(const Record& r) {
    Box b;
    const std::vector<uint8_t> rgb = screen_rgb(r);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = &rgb[size_t(y * 320 + x) * 3];
            if (p[0] > 160 && p[1] < 100 && p[2] < 100) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
        }
    return b;
}

TEST_F(Pack, CropsTheLargest4To3RegionAndKeepsCirclesRound) {
    // Each image: a red circle in the middle of the 4:3 region that must be kept, and blue
    // where the crop must cut.
    struct Case {
        const char* name;
        int w, h;
        const char* align;
    };
    const Case cases[] = {{"four_three", 800, 600, "centre"},
                          {"wide", 1600, 900, "centre"},
                          {"portrait", 600, 1000, "centre"},
                          {"portrait_top", 600, 1000, "top"},
                          {"portrait_bottom", 600, 1000, "bottom"}};
    for (const Case& c : cases) {
        const int keep_w = std::min(c.w, c.h * 4 / 3), keep_h = keep_w * 3 / 4;
        const int x0 = (c.w - keep_w) / 2;
        const int y0 = std::string(c.align) == "top"      ? 0
                       : std::string(c.align) == "bottom" ? c.h - keep_h
                                                          : (c.h - keep_h) / 2;
        const int cx = x0 + keep_w / 2, cy = y0 + keep_h / 2, rad = keep_h / 4;
        const std::string file = at(std::string(c.name) + ".png");
        convert("-size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                " xc:'#2030c0' -fill '#f0f0f0' -draw 'rectangle " + std::to_string(x0) + "," +
                std::to_string(y0) + " " + std::to_string(x0 + keep_w - 1) + "," +
                std::to_string(y0 + keep_h - 1) + "' -fill '#e01010' -draw 'circle " +
                std::to_string(cx) + "," + std::to_string(cy) + " " + std::to_string(cx + rad) +
                "," + std::to_string(cy) + "' " + quote(file));
        const std::string out = at(std::string("out_") + c.name);
        const ToolRun r =
            pack("--align " + std::string(c.align) + " --out " + quote(out) + " " + quote(file));
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
        const Record rec = read_archive(out + "/PUZ.001")[0];
        const Box b = red_box(rec);
        // Centred, half the height of the screen tall, and round on the 4:3 screen: 320 pixels
        // make 4 units across, 200 make 3 down, so a circle is 1.2 times as many pixels wide.
        EXPECT_NEAR((b.x0 + b.x1) / 2.0, 159.5, 2.0) << c.name;
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, 99.5, 2.0) << c.name;
        EXPECT_NEAR(b.y1 - b.y0 + 1, 100, 3) << c.name;
        EXPECT_NEAR(double(b.x1 - b.x0 + 1) / double(b.y1 - b.y0 + 1), 1.2, 0.04) << c.name;
        // Nothing of the blue beyond the region.
        const std::vector<uint8_t> rgb = screen_rgb(rec);
        int blue = 0;
        for (size_t i = 0; i < 64000; ++i) blue += rgb[i * 3 + 2] > 150 && rgb[i * 3] < 100;
        EXPECT_LT(blue, 320) << c.name << ": the crop left the outside in";
    }
    // A picture of 1 x 1000 pixels still makes a puzzle: one colour.
    convert("-size 1x1000 xc:'#40a060' " + quote(at("thin.png")));
    const ToolRun r = pack("--out " + quote(at("out_thin")) + " " + quote(at("thin.png")));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<uint8_t> rgb = screen_rgb(read_archive(at("out_thin/PUZ.001"))[0]);
    const DeltaE d = delta_e(
        rgb, std::vector<uint8_t>(rgb.size(), 0) = [] {
            std::vector<uint8_t> v(64000 * 3);
            for (size_t i = 0; i < 64000; ++i)
                v[i * 3] = 0x40, v[i * 3 + 1] = 0xa0, v[i * 3 + 2] = 0x60;
            return v;
        }());
    EXPECT_LT(d.p95, 2.0);
}

TEST_F(Pack, KeepsTheGamesColoursInEveryRecordAndTheIntroInOnePalette) {
    std::string files;
    for (int i = 0; i < 8; ++i) {
        make_photo(at("p" + std::to_string(i) + ".png"), 320, 240, 10 + i);
        files += " " + quote(at("p" + std::to_string(i) + ".png"));
    }
    const ToolRun r = pack("--out " + quote(at("out")) + files);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string built = testsupport::data_dir();
    const Record ui = read_mcp(built + "/PUZK001.MCP");
    std::vector<Record> all;
    for (const char* a : {"PUZ.001", "PUZ.002", "PUZ.003"}) {
        for (Record& rec : read_archive(at(std::string("out/") + a))) all.push_back(rec);
    }
    ASSERT_EQ(all.size(), 40u);
    for (size_t n = 0; n < all.size(); ++n) {
        for (int i = 0; i < 256; ++i) {
            if (!is_ui(uint8_t(i))) continue;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(all[n].pal[size_t(i * 3 + c)], ui.pal[size_t(i * 3 + c)])
                    << "puzzle " << n + 1 << " index " << i;
        }
        if (n < 8) {
            EXPECT_TRUE(std::none_of(all[n].px.begin(), all[n].px.end(), is_ui))
                << "puzzle " << n + 1;
        }
    }
    // The records past the player's are the game's own, byte for byte.
    const std::vector<Record> own = read_archive(built + "/PUZ.001");
    for (size_t n = 8; n < 19; ++n) {
        EXPECT_EQ(all[n].px, own[n].px) << n;
        EXPECT_EQ(all[n].pal, own[n].pal) << n;
    }
    // The intro's pictures share their palette with record 6, which is the seventh picture.
    const Record puzt6 = read_mcp(at("out/PUZT006.MCP"));
    EXPECT_EQ(all[6].pal, puzt6.pal);
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(read_mcp(at("out/PUZT00" + std::to_string(k) + ".MCP")).pal, puzt6.pal) << k;
    // Their English twins, in the colours of the game's own intro, are left out: the English
    // game then shows these.
    for (int k = 0; k <= 6; ++k)
        EXPECT_FALSE(std::filesystem::exists(at("out/PUZT00" + std::to_string(k) + "E.MCP"))) << k;
    EXPECT_TRUE(std::filesystem::exists(at("out/PUZK001E.MCP")));
    const DeltaE d = delta_e(screen_rgb(all[6]), reference_rgb(at("p6.png"), 320, 240));
    EXPECT_LT(d.mean, MEAN_DELTA_E);
    EXPECT_LT(d.p95, P95_DELTA_E);
    // The title picture of the name entry still looks like the game's own.
    const DeltaE title = delta_e(screen_rgb(puzt6), screen_rgb(read_mcp(built + "/PUZT006.MCP")));
    EXPECT_LT(title.mean, 3.0);
    // Every other data file is the game's own.
    for (const char* f : {"C_Z88.FNT", "PUZK000.MCP", "PUZK001.MCP", "FILE.MCP", "NRS0.MCP",
                          "PUZ000.CMF", "PUZ007.CMF"})
        EXPECT_EQ(read_file(at(std::string("out/") + f)), read_file(built + "/" + f)) << f;
    // The same pictures make the same bytes.
    ASSERT_EQ(pack("--out " + quote(at("again")) + files).status, 0);
    EXPECT_EQ(read_file(at("again/PUZ.001")), read_file(at("out/PUZ.001")));
}

TEST_F(Pack, TheIntroOfAPackEndsOnItsSeventhPicture) {
    std::string files;
    for (int i = 0; i < 7; ++i) {
        make_photo(at("p" + std::to_string(i) + ".png"), 320, 240, 30 + i);
        files += " " + quote(at("p" + std::to_string(i) + ".png"));
    }
    ASSERT_EQ(pack("--out " + quote(at("out")) + files).status, 0);
    const auto run =
        testsupport::run_robot("wait 20000\nclick 300 60\ntype anna\nkey enter\nwait 2700\n"
                               "shot closing.png\nwait 8000\nstate menu.json\n",
                               "", 1, at("out"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const testsupport::Image shot = testsupport::read_png(run.out_dir + "/closing.png");
    ASSERT_TRUE(shot.ok());
    const Record seventh = read_archive(at("out/PUZ.001"))[6];
    EXPECT_EQ(shot.rgb, screen_rgb(seventh)) << "the closing picture in its own colours";
    const DeltaE d = delta_e(shot.rgb, reference_rgb(at("p6.png"), 320, 240));
    EXPECT_LT(d.mean, MEAN_DELTA_E);
    EXPECT_EQ(testsupport::read_state(run.out_dir + "/menu.json").str("player_name"), "ANNA");
    std::error_code ec;
    fs::remove_all(run.out_dir, ec);
    fs::remove_all(run.workdir, ec);
}

TEST_F(Pack, APackedPicturePlayedToTheEndShowsTheSourceImage) {
    make_photo(at("holiday.jpg"), 1200, 900, 42);
    ASSERT_EQ(pack("--out " + quote(at("out")) + " " + quote(at("holiday.jpg"))).status, 0);
    // Start puzzle 1, restore it, and look at the composed board before the completion fades.
    const auto run =
        testsupport::run_robot("wait 20000\nclick 300 60\ntype spieler\nkey enter\nwait 8000\n"
                               "click 102 136\nwait 200\nclick 102 110\nwait 3000\n"
                               "state start.json\nsolve\npage 4 solved.png\nwait 8000\n"
                               "state done.json\n",
                               "", 1, at("out"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto start = testsupport::read_state(run.out_dir + "/start.json");
    ASSERT_EQ(start.num("current_puzzle"), 1);
    int misplaced = 0;
    const auto& board = start.arr("board");
    for (size_t i = 0; i < board.size(); ++i) misplaced += board[i] != int64_t(i);
    EXPECT_GT(misplaced, 20) << "the board was shuffled";
    EXPECT_EQ(testsupport::read_state(run.out_dir + "/done.json").num("highest_puzzle"), 2)
        << "solved";
    const testsupport::Image solved = testsupport::read_png(run.out_dir + "/solved.png");
    ASSERT_TRUE(solved.ok());
    EXPECT_EQ(solved.rgb, screen_rgb(read_archive(at("out/PUZ.001"))[0]));
    const DeltaE d = delta_e(solved.rgb, reference_rgb(at("holiday.jpg"), 1200, 900));
    EXPECT_LT(d.mean, MEAN_DELTA_E);
    EXPECT_LT(d.p95, P95_DELTA_E);
    std::printf("solved board against the source: delta E mean %.2f, 95th percentile %.2f\n",
                d.mean, d.p95);
    // The highscore table went into the pack's folder, not the game's.
    EXPECT_TRUE(fs::exists(run.workdir + "/PUZH.1"));
    std::error_code ec;
    fs::remove_all(run.out_dir, ec);
    fs::remove_all(run.workdir, ec);
}

TEST_F(Pack, FewerThan40KeepTheGamesPicturesMoreThan40NameTheOnesLeftOut) {
    fs::create_directory(at("many"));
    for (int i = 1; i <= 42; ++i) {
        convert("-size 64x48 xc:'rgb(" + std::to_string(i * 6) + ",80,160)' " +
                quote(at("many/img" + std::to_string(i) + ".png")));
    }
    const ToolRun r = pack("--out " + quote(at("out")) + " " + quote(at("many")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("left out (a pack holds 40 pictures): " + at("many/img41.png") + " " +
                            at("many/img42.png")),
              std::string::npos)
        << r.output;
    // In name order with numbers read as numbers: img2 before img10.
    EXPECT_NE(r.output.find("puzzle  2: " + at("many/img2.png")), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("puzzle 40: " + at("many/img40.png")), std::string::npos) << r.output;
    ASSERT_EQ(read_archive(at("out/PUZ.003")).size(), 1u);

    const ToolRun few = pack("--out " + quote(at("few")) + " " + quote(at("many/img1.png")) + " " +
                             quote(at("many/img2.png")));
    ASSERT_EQ(few.status, 0) << few.output;
    EXPECT_NE(few.output.find("puzzles 3 to 40: the game's own pictures (only 2 of yours)"),
              std::string::npos)
        << few.output;
    const std::vector<Record> own = read_archive(testsupport::data_dir() + "/PUZ.002");
    EXPECT_EQ(read_archive(at("few/PUZ.002"))[5].px, own[5].px);
    EXPECT_EQ(read_file(at("few/PUZT006.MCP")), read_file(testsupport::data_dir() + "/PUZT006.MCP"))
        << "with fewer than seven pictures the intro is the game's own";
}

TEST_F(Pack, OrdersByDifficultyAndWarnsOfPiecesThatLookAlike) {
    convert("-size 400x300 gradient:'#5a8ee0'-'#8ab4f0' " + quote(at("sky.png")));
    make_photo(at("busy.png"), 400, 300, 5);
    convert("-size 400x300 -seed 9 plasma:fractal " + quote(at("noise.png")));
    const ToolRun given = pack("--out " + quote(at("given")) + " " + quote(at("sky.png")) + " " +
                               quote(at("busy.png")) + " " + quote(at("noise.png")));
    ASSERT_EQ(given.status, 0) << given.output;
    EXPECT_NE(given.output.find("puzzle  1: " + at("sky.png")), std::string::npos) << given.output;
    EXPECT_NE(given.output.find("warning: 40 of its 40 pieces look alike"), std::string::npos)
        << given.output;
    const ToolRun hard =
        pack("--order difficulty --out " + quote(at("ordered")) + " " + quote(at("sky.png")) + " " +
             quote(at("busy.png")) + " " + quote(at("noise.png")));
    ASSERT_EQ(hard.status, 0) << hard.output;
    EXPECT_NE(hard.output.find("puzzle  3: " + at("sky.png")), std::string::npos) << hard.output;
    const std::vector<Record> g = read_archive(at("given/PUZ.001")),
                              o = read_archive(at("ordered/PUZ.001"));
    EXPECT_EQ(o[2].px, g[0].px) << "the sky is last";
}

TEST_F(Pack, BadInputGetsAClearErrorAndLosesNothing) {
    make_photo(at("good.png"), 320, 240, 1);
    make_photo(at("good.jpg"), 640, 480, 2);
    std::ofstream(at("notes.txt")) << "not a picture\n";
    std::ofstream(at("fake.jpg")) << "not a picture either\n";
    std::ofstream(at("empty.png")).close();
    const std::vector<uint8_t> jpg = read_file(at("good.jpg"));
    std::ofstream(at("cut.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpg.data()), long(jpg.size() / 3));
    const std::vector<uint8_t> png = read_file(at("good.png"));
    std::ofstream(at("cut.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), long(png.size() / 2));
    // A PNG whose header claims 60000 x 60000 pixels: refused before anything is decoded.
    std::vector<uint8_t> bomb = read_file(at("good.png"));
    auto be32 = [&](size_t at_, uint32_t v) {
        for (int k = 0; k < 4; ++k) bomb[at_ + size_t(k)] = uint8_t(v >> (24 - 8 * k));
    };
    be32(16, 60000);
    be32(20, 60000);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= bomb[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    be32(29, ~crc);
    std::ofstream(at("bomb.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb.data()), long(bomb.size()));
    fs::create_directory(at("folder.png"));
    fs::create_directory(at("emptydir"));

    struct Case {
        std::string file, message;
    };
    const std::vector<Case> cases = {
        {"notes.txt", "notes.txt: is not an image in a format we read"},
        {"fake.jpg", "fake.jpg: is not an image in a format we read"},
        {"empty.png", "empty.png: is empty"},
        {"cut.jpg", "cut.jpg: is corrupt or cut short"},
        {"cut.png", "cut.png: is"},
        {"bomb.png", "bomb.png: is too large: 60000 x 60000 pixels is more than the limit"},
        {"missing.gif", "missing.gif: cannot be read: No such file or directory"},
        {"emptydir", "emptydir: the folder holds no files"},
    };
    // Each alone: its message, and nothing written.
    for (const Case& c : cases) {
        const ToolRun r = pack("--out " + quote(at("out")) + " " + quote(at(c.file)));
        EXPECT_EQ(r.status, 1) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find("nothing written"), std::string::npos) << c.file << "\n"
                                                                       << r.output;
        expect_nothing_written(at("out"));
    }
    // A pixel limit of our own choosing, for a picture that is fine otherwise.
    const ToolRun small =
        pack("--max-pixels 1000 --out " + quote(at("out")) + " " + quote(at("good.png")));
    EXPECT_EQ(small.status, 1);
    EXPECT_NE(small.output.find(
                  "good.png: is too large: 320 x 240 pixels is more than the limit of 1000"),
              std::string::npos)
        << small.output;
    expect_nothing_written(at("out"));
    // All together with two good ones: the good ones are packed and every bad one named.
    std::string all = quote(at("good.png")) + " " + quote(at("good.jpg"));
    for (const Case& c : cases) all += " " + quote(at(c.file));
    const ToolRun strict = pack("--strict --out " + quote(at("out")) + " " + all);
    EXPECT_EQ(strict.status, 1) << strict.output;
    expect_nothing_written(at("out"));
    const ToolRun mixed = pack("--out " + quote(at("out")) + " " + all);
    EXPECT_EQ(mixed.status, 0) << mixed.output;
    for (const Case& c : cases)
        EXPECT_NE(mixed.output.find(c.message), std::string::npos) << c.file;
    EXPECT_NE(mixed.output.find("wrote " + at("out") + ": 2 of your pictures, 7 files skipped"),
              std::string::npos)
        << mixed.output;

    // An output folder that is something else is left as it was.
    fs::create_directory(at("photos"));
    std::ofstream(at("photos/keep.txt")) << "mine";
    const ToolRun other = pack("--out " + quote(at("photos")) + " " + quote(at("good.png")));
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(
        other.output.find(
            "photos: cannot write the pack there: it holds other files and is not a picture pack"),
        std::string::npos)
        << other.output;
    EXPECT_EQ(std::vector<std::string>{"keep.txt"}, [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(at("photos")))
            names.push_back(e.path().filename().string());
        return names;
    }());
    const ToolRun file = pack("--out " + quote(at("good.jpg")) + " " + quote(at("good.png")));
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(read_file(at("good.jpg")), jpg);
}

TEST_F(Pack, AnUnreadableFileIsNamed) {
    make_photo(at("locked.png"), 320, 240, 1);
    fs::permissions(at("locked.png"), fs::perms::none);
    fs::permissions(dir, fs::perms::all);
    // Root reads everything: run the tool as another user there, from a copy beside the
    // pictures (that user may not reach the build, in a checkout under a 0700 home).
    const std::string as =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string exe = geteuid() == 0 ? at("quadrello-pack") : std::string(PACK_EXE);
    if (geteuid() == 0) fs::copy_file(PACK_EXE, exe);
    const ToolRun r =
        shell(as + quote(exe) + " --out " + quote(at("out")) + " " + quote(at("locked.png")));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("locked.png: cannot be read: Permission denied"), std::string::npos)
        << r.output;
    expect_nothing_written(at("out"));
}

TEST_F(Pack, RepackingKeepsThePlayersFilesAndSkipsWorkWhenNothingChanged) {
    make_photo(at("a.png"), 320, 240, 1);
    make_photo(at("b.png"), 320, 240, 2);
    ASSERT_EQ(pack("--out " + quote(at("out")) + " " + quote(at("a.png"))).status, 0);
    const std::vector<uint8_t> table(280, 7), saved(100, 9);
    testsupport::write_bytes(at("out/PUZH.1"), table);
    testsupport::write_bytes(at("out/MEINS.PGS"), saved);
    const ToolRun same = pack("--if-changed --out " + quote(at("out")) + " " + quote(at("a.png")));
    ASSERT_EQ(same.status, 0) << same.output;
    EXPECT_NE(same.output.find("is up to date"), std::string::npos) << same.output;
    const std::vector<uint8_t> before = read_file(at("out/PUZ.001"));
    const ToolRun changed =
        pack("--if-changed --out " + quote(at("out")) + " " + quote(at("b.png")));
    ASSERT_EQ(changed.status, 0) << changed.output;
    EXPECT_EQ(changed.output.find("is up to date"), std::string::npos) << changed.output;
    EXPECT_NE(read_file(at("out/PUZ.001")), before);
    EXPECT_EQ(read_file(at("out/PUZH.1")), table);
    EXPECT_EQ(read_file(at("out/MEINS.PGS")), saved);
    // A failure while repacking leaves the pack as it was.
    const ToolRun bad = pack("--out " + quote(at("out")) + " " + quote(at("nothing.png")));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(read_file(at("out/PUZ.001")), before);
    EXPECT_EQ(read_file(at("out/PUZH.1")), table);
}

TEST_F(Pack, WritesAContactSheetOfFortyThumbnailsAt4To3) {
    make_photo(at("a.png"), 320, 240, 1);
    const ToolRun r = pack("--preview " + quote(at("sheet.png")) + " --out " + quote(at("out")) +
                           " " + quote(at("a.png")));
    ASSERT_EQ(r.status, 0) << r.output;
    const ToolRun size = shell("identify -format '%wx%h' " + quote(at("sheet.png")));
    EXPECT_EQ(size.output, "1608x868");
    // The first thumbnail, 192 x 144 at (8, 8), is the first puzzle at 4:3.
    convert(quote(at("sheet.png")) + " -crop 192x144+8+8 +repage -resize '320x200!' -depth 8 " +
            quote("rgb:" + at("t.rgb")));
    const DeltaE d =
        delta_e(read_file(at("t.rgb")), screen_rgb(read_archive(at("out/PUZ.001"))[0]));
    EXPECT_LT(d.mean, 6.0);
}

} // namespace
} // namespace packtest

namespace packtest {
namespace {

TEST_F(Pack, WithoutTheBuildsDataFolderMakesTheSameFilesItself) {
    make_photo(at("a.png"), 320, 240, 1);
    // The tool finds the game's data beside its bin/ folder; a copy elsewhere has none there.
    fs::create_directories(at("tool/bin"));
    fs::copy_file(PACK_EXE, at("tool/bin/quadrello-pack"));
    const ToolRun alone = shell(quote(at("tool/bin/quadrello-pack")) + " --out " +
                                quote(at("made")) + " " + quote(at("a.png")));
    ASSERT_EQ(alone.status, 0) << alone.output;
    ASSERT_EQ(pack("--out " + quote(at("copied")) + " " + quote(at("a.png"))).status, 0);
    for (const auto& e : fs::directory_iterator(at("copied"))) {
        const std::string name = e.path().filename().string();
        if (name == "PACK.TXT") continue;
        EXPECT_EQ(read_file(at("made/" + name)), read_file(e.path().string())) << name;
    }
}

} // namespace
} // namespace packtest

namespace packtest {
namespace {

// Damaged files of every format: bytes overwritten and files cut at seeded places. None may
// crash the tool or be taken without a word; each is either packed or named.
TEST_F(Pack, DamagedFilesOfEveryFormatNeverCrashTheTool) {
    make_photo(at("photo.png"), 200, 150, 7);
    std::string files;
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int count = 0;
    for (const char* ext : {"png", "jpg", "gif", "bmp", "webp"}) {
        const std::string clean = at(std::string("clean.") + ext);
        convert(quote(at("photo.png")) + " " + quote(clean));
        const std::vector<uint8_t> bytes = read_file(clean);
        ASSERT_GT(bytes.size(), 64u);
        for (int k = 0; k < 12; ++k) {
            std::vector<uint8_t> bad = bytes;
            if (k % 3 == 2) {
                bad.resize(8 + rnd(uint32_t(bad.size() - 8)));
            } else {
                // Headers matter most: half the damage falls in the first 64 bytes.
                for (int j = 0; j < 1 + k; ++j) {
                    const uint32_t limit = j % 2 ? uint32_t(bad.size()) : 64u;
                    bad[rnd(limit)] = uint8_t(rnd(256));
                }
            }
            const std::string name = at("bad" + std::to_string(count++) + "." + ext);
            testsupport::write_bytes(name, bad);
            files += ' ';
            files += quote(name);
        }
    }
    const ToolRun r = pack("--out " + quote(at("out")) + files);
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.output;
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    for (int i = 0; i < count; ++i) {
        // Each file has its progress line, ending in its size or "skipped".
        const std::string line = at("bad" + std::to_string(i) + ".");
        EXPECT_NE(r.output.find(line), std::string::npos) << i;
    }
}

// The fixtures ImageMagick made are kept for the next run: one made from a file is made anew
// when that file's bytes change, whatever its name.
TEST_F(Pack, AKeptFixtureFollowsTheBytesOfItsInput) {
    for (const char* colour : {"#ff0000", "#0000ff", "#ff0000"}) {
        convert("-size 8x8 xc:'" + std::string(colour) + "' " + quote(at("in.png")));
        convert(quote(at("in.png")) + " -depth 8 " + quote("rgb:" + at("out.rgb")));
        const std::vector<uint8_t> rgb = read_file(at("out.rgb"));
        ASSERT_EQ(rgb.size(), 8u * 8u * 3u) << colour;
        EXPECT_EQ(rgb[0], colour[1] == 'f' ? 255 : 0) << colour;
        EXPECT_EQ(rgb[2], colour[5] == 'f' ? 255 : 0) << colour;
    }
}

} // namespace
} // namespace packtest
