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

// The puzzles in their order, clearest first, as measured by --measure; the data tests hold the
// order. A new picture is a function of scenes.cpp or patterns.cpp and a line here.
constexpr Motif MOTIFS[PUZZLE_COUNT] = {
    {1, "stained glass", motifs::stained_glass},
    {2, "kaleidoscope", motifs::kaleidoscope},
    {3, "bookshelf", motifs::bookshelf},
    {4, "fruit market", motifs::fruit_market},
    {5, "soap bubbles", motifs::soap_bubbles},
    {6, "mandelbrot", motifs::mandelbrot},
    {7, "forest canopy", motifs::forest_canopy},
    {8, "tiled roof", motifs::tiled_roof},
    {9, "pebbles", motifs::pebbles},
    {10, "autumn path", motifs::autumn_path},
    {11, "fairground", motifs::fairground},
    {12, "mosaic", motifs::mosaic},
    {13, "tulip field", motifs::tulips},
    {14, "balloons", motifs::balloons},
    {15, "truchet maze", motifs::truchet},
    {16, "lavender", motifs::lavender},
    {17, "viaduct", motifs::viaduct},
    {18, "castle", motifs::castle},
    {19, "night skyline", motifs::night_skyline},
    {20, "rocket", motifs::rocket},
    {21, "chess board", motifs::chess_board},
    {22, "coral reef", motifs::coral_reef},
    {23, "island", motifs::island},
    {24, "mountain lake", motifs::mountain_lake},
    {25, "ocean waves", motifs::ocean_waves},
    {26, "julia set", motifs::julia},
    {27, "lighthouse", motifs::lighthouse},
    {28, "rain window", motifs::rain_window},
    {29, "sunset sea", motifs::sunset_sea},
    {30, "barn", motifs::barn},
    {31, "aurora", motifs::aurora},
    {32, "misty mountains", motifs::misty_mountains},
    {33, "koi pond", motifs::koi_pond},
    {34, "marble", motifs::marble},
    {35, "clouds", motifs::cloudscape},
    {36, "harbour", motifs::harbour},
    {37, "dunes", motifs::dunes},
    {38, "night sky", motifs::night_sky},
    {39, "snowy village", motifs::snowy_village},
    {40, "galaxy", motifs::galaxy},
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
