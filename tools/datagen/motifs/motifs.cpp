#include "tools/datagen/motifs/motifs.h"

#include "tools/datagen/motifs/parts.h"

namespace datagen {

namespace {

inline constexpr float LIGHTEST = 0.8f;

struct Motif {
    int puzzle;
    const char* name;
    RgbImage (*draw)();
};

// The puzzles in their order, easiest first as a player feels it: by how many of a picture's
// edges plainly match (--measure's edges, less three for each piece alike to another as seen
// from afar), and by eye among pictures close in that. The data tests hold the order. A new picture is a function of scenes.cpp or patterns.cpp and a line here.
constexpr Motif MOTIFS[PUZZLE_COUNT] = {
    {1, "stained glass", motifs::stained_glass},
    {2, "bookshelf", motifs::bookshelf},
    {3, "fruit market", motifs::fruit_market},
    {4, "sunset sea", motifs::sunset_sea},
    {5, "fairground", motifs::fairground},
    {6, "coral reef", motifs::coral_reef},
    {7, "rocket", motifs::rocket},
    {8, "viaduct", motifs::viaduct},
    {9, "barn", motifs::barn},
    {10, "balloons", motifs::balloons},
    {11, "mandelbrot", motifs::mandelbrot},
    {12, "julia set", motifs::julia},
    {13, "castle", motifs::castle},
    {14, "night sky", motifs::night_sky},
    {15, "lighthouse", motifs::lighthouse},
    {16, "harbour", motifs::harbour},
    {17, "clouds", motifs::cloudscape},
    {18, "tulip field", motifs::tulips},
    {19, "snowy village", motifs::snowy_village},
    {20, "dunes", motifs::dunes},
    {21, "galaxy", motifs::galaxy},
    {22, "island", motifs::island},
    {23, "misty mountains", motifs::misty_mountains},
    {24, "forest canopy", motifs::forest_canopy},
    {25, "tiled roof", motifs::tiled_roof},
    {26, "soap bubbles", motifs::soap_bubbles},
    {27, "mosaic", motifs::mosaic},
    {28, "koi pond", motifs::koi_pond},
    {29, "aurora", motifs::aurora},
    {30, "ocean waves", motifs::ocean_waves},
    {31, "autumn path", motifs::autumn_path},
    {32, "night skyline", motifs::night_skyline},
    {33, "chess board", motifs::chess_board},
    {34, "lavender", motifs::lavender},
    {35, "mountain lake", motifs::mountain_lake},
    {36, "pebbles", motifs::pebbles},
    {37, "rain window", motifs::rain_window},
    {38, "kaleidoscope", motifs::kaleidoscope},
    {39, "truchet maze", motifs::truchet},
    {40, "marble", motifs::marble},
};

constexpr bool numbered_in_order() {
    for (int i = 0; i < PUZZLE_COUNT; ++i)
        if (MOTIFS[i].puzzle != i + 1) return false;
    return true;
}
static_assert(numbered_in_order(), "MOTIFS lists puzzles 1 to PUZZLE_COUNT in order");

} // namespace

RgbImage render_motif(int puzzle) {
    RgbImage img = MOTIFS[puzzle - 1].draw();
    // The game writes its counters in white and its score in yellow over any piece: nothing
    // in a puzzle may be as light as they are.
    motifs::soft_cap(img, LIGHTEST);
    return img;
}

std::string motif_name(int puzzle) {
    return puzzle >= 1 && puzzle <= PUZZLE_COUNT ? MOTIFS[puzzle - 1].name : "";
}

} // namespace datagen
