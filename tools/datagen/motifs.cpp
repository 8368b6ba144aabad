/*
 * Sends a puzzle number to its renderer, scenes up to 20 and patterns above, and gives its name.
 */
#include "tools/datagen/motifs.h"

#include "tools/datagen/motifs_parts.h"

namespace datagen {

// The number is not range-checked here: zero and negative values go to motifs::scene.
RgbImage render_motif(int puzzle) { return puzzle <= 20 ? motifs::scene(puzzle) : motifs::pattern(puzzle); }

std::string motif_name(int puzzle) {
    // Entry puzzle - 1 must describe what the renderer draws for that number, so reorder both
    // together.
    static const char* const NAMES[PUZZLE_COUNT] = {
        "sunset sea",    "balloons",      "lighthouse",   "tulip field",  "island",         "barn",
        "mountain lake", "night skyline", "rocket",       "fairground",   "autumn path",    "harbour",
        "dunes",         "snowy village", "koi pond",     "viaduct",      "castle",         "coral reef",
        "aurora",        "fruit market",  "mandelbrot",   "julia set",    "stained glass",  "truchet maze",
        "mosaic",        "lavender",      "galaxy",       "ocean waves",  "bookshelf",      "chess board",
        "kaleidoscope",  "soap bubbles",  "night sky",    "clouds",       "pebbles",        "misty mountains",
        "tiled roof",    "rain window",   "marble",       "forest canopy",
    };
    // Numbers outside the table give an empty string.
    return puzzle >= 1 && puzzle <= PUZZLE_COUNT ? NAMES[puzzle - 1] : "";
}

} // namespace datagen
