// The order by difficulty against a set of pictures ranked by hand: a photograph full of
// things and bold shapes come first, a few flowers on grass next, a grass close-up and a wood
// grain (every piece alike from afar, however fine their detail) last, with a warning, and
// left out on request.
#include "tests/pack/pack_fixture.h"

#include <gtest/gtest.h>

namespace packtest {
namespace {

// Where a picture ended up: the puzzle number of its line, 0 when it is not there.
int puzzle_of(const std::string& output, const std::string& file) {
    for (int k = 1; k <= 40; ++k) {
        char head[24];
        std::snprintf(head, sizeof head, "puzzle %2d: ", k);
        if (output.find(head + file) != std::string::npos) return k;
    }
    return 0;
}

TEST_F(Pack, TheOrderFollowsHowHardAPlayerFindsIt) {
    make_photo(at("photo.png"), 400, 300, 5);
    convert("-size 400x300 gradient:'#f0e0a0'-'#a0c0f0' -fill '#d02020' -draw 'circle 100,100 "
            "100,40' -fill '#2040c0' -draw 'rectangle 220,60 360,200' -fill '#20a040' -draw "
            "'polygon 60,280 160,180 260,280' " +
            quote(at("shapes.png")));
    // Blades of grass: fine detail everywhere, all of it the same.
    convert("-size 400x300 xc:gray -seed 3 +noise Random -colorspace gray -motion-blur 0x5+90 "
            "-contrast-stretch 2%x2% -colorspace sRGB +level-colors '#0c3a08,#9ee060' " +
            quote(at("grass.png")));
    convert(quote(at("grass.png")) +
            " -fill '#e02020' -draw 'circle 120,110 120,80' -fill '#f0f0f0' -draw 'circle 300,80 "
            "300,55' -fill '#f0e020' -draw 'circle 300,80 300,72' -fill '#e060c0' -draw 'circle "
            "260,220 260,195' " +
            quote(at("flowers.png")));
    convert("-size 400x300 xc: -seed 4 +noise Random -colorspace gray -blur 0x25 -normalize -fx "
            "'0.5+0.5*sin(u*6+j/2.5)' -colorspace sRGB +level-colors '#6a3a14,#b07840' " +
            quote(at("wood.png")));
    // Given hardest first.
    std::string files;
    for (const char* f : {"grass.png", "wood.png", "flowers.png", "shapes.png", "photo.png"})
        files += " " + quote(at(f));
    const ToolRun r = pack("--order difficulty --out " + quote(at("out")) + files);
    ASSERT_EQ(r.status, 0) << r.output;
    const int photo = puzzle_of(r.output, at("photo.png")),
              shapes = puzzle_of(r.output, at("shapes.png")),
              flowers = puzzle_of(r.output, at("flowers.png")),
              grass = puzzle_of(r.output, at("grass.png")),
              wood = puzzle_of(r.output, at("wood.png"));
    EXPECT_LT(std::max(photo, shapes), flowers) << r.output;
    EXPECT_EQ(flowers, 3) << r.output;
    EXPECT_GT(std::min(grass, wood), flowers) << r.output;
    const size_t grass_line = r.output.find("puzzle  " + std::to_string(grass) + ": ");
    ASSERT_NE(grass_line, std::string::npos);
    EXPECT_NE(r.output.find("warning:", grass_line), std::string::npos) << r.output;

    // Left out on request: the others move up, and the left-out ones are named.
    const ToolRun without =
        pack("--order difficulty --leave-out-hard --out " + quote(at("out")) + files);
    ASSERT_EQ(without.status, 0) << without.output;
    EXPECT_EQ(puzzle_of(without.output, at("grass.png")), 0) << without.output;
    EXPECT_EQ(puzzle_of(without.output, at("wood.png")), 0) << without.output;
    EXPECT_NE(without.output.find("left out (their pieces look alike): " + at("grass.png") + " " +
                                  at("wood.png")),
              std::string::npos)
        << without.output;
    EXPECT_NE(without.output.find("wrote " + at("out") + ": 3 of your pictures"), std::string::npos)
        << without.output;
}

} // namespace
} // namespace packtest
