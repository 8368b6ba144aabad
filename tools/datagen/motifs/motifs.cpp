#include "tools/datagen/motifs/motifs.h"

#include "tools/datagen/motifs/parts.h"

namespace datagen {

namespace {

inline constexpr float LIGHTEST = 0.8f;

// Motif numbers (as scene() and pattern() know them) in the order of the puzzles, clearest
// first, as measured by --measure; the data tests hold the order.
constexpr int ORDER[PUZZLE_COUNT] = {
    23, 31, 29, 20, 32, 21, 40, 37, 35, 11, // stained glass .. autumn path
    10, 25, 4,  2,  24, 26, 16, 17, 8,  9,  // fairground .. rocket
    30, 18, 5,  7,  28, 22, 3,  38, 1,  6,  // chess board .. barn
    19, 36, 15, 39, 34, 12, 13, 33, 14, 27, // aurora .. galaxy
};

const char* const NAMES[PUZZLE_COUNT] = {
    "sunset sea", "balloons",      "lighthouse",    "tulip field",
    "island",     "barn",          "mountain lake", "night skyline",
    "rocket",     "fairground",    "autumn path",   "harbour",
    "dunes",      "snowy village", "koi pond",      "viaduct",
    "castle",     "coral reef",    "aurora",        "fruit market",
    "mandelbrot", "julia set",     "stained glass", "truchet maze",
    "mosaic",     "lavender",      "galaxy",        "ocean waves",
    "bookshelf",  "chess board",   "kaleidoscope",  "soap bubbles",
    "night sky",  "clouds",        "pebbles",       "misty mountains",
    "tiled roof", "rain window",   "marble",        "forest canopy",
};

} // namespace

RgbImage render_motif(int puzzle) {
    const int motif = ORDER[puzzle - 1];
    RgbImage img = motif <= 20 ? motifs::scene(motif) : motifs::pattern(motif);
    // The game writes its counters in white and its score in yellow over any piece: nothing
    // in a puzzle may be as light as they are.
    motifs::soft_cap(img, LIGHTEST);
    return img;
}

std::string motif_name(int puzzle) {
    return puzzle >= 1 && puzzle <= PUZZLE_COUNT ? NAMES[ORDER[puzzle - 1] - 1] : "";
}

} // namespace datagen
