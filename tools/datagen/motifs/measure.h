// How well the forty pieces of a puzzle picture can be told apart by looking. Each 40 x 40
// piece is seen as 10 x 10 blocks of 4 x 4 pixels, each block as its mean colour in CIELAB;
// two pieces differ by the root mean square of their blocks' colour distances. A piece whose
// nearest other piece lies within LOOKALIKE_DISTANCE is a look-alike: the player can only
// place it by trial.
#pragma once

#include <array>
#include <cstdint>

namespace datagen {

inline constexpr int PIECES = 40;
inline constexpr float LOOKALIKE_DISTANCE = 4.f;

struct PieceMeasure {
    std::array<float, PIECES> nearest = {}; // distance of each piece to its most alike other piece
    int lookalikes = 0;                     // pieces with nearest below LOOKALIKE_DISTANCE
    float clarity = 0;                      // mean nearest distance of the ten most alike pieces
};

// px: 320 x 200 palette indices; pal: 768 six-bit DAC values.
PieceMeasure measure_pieces(const uint8_t* px, const uint8_t* pal);

// The same seen from further off: 5 x 5 blocks of 8 x 8 pixels, so that speckle and dither no
// longer count as a difference; a piece closer than BROAD_LOOKALIKE_DISTANCE to another is a
// look-alike as a player sees it.
inline constexpr float BROAD_LOOKALIKE_DISTANCE = 5.f;
PieceMeasure measure_broad(const uint8_t* px, const uint8_t* pal);

// Whether two pieces can change places without any seam showing it: each piece's border ring
// (its outermost two pixels, as 40 runs of 4 x 2 pixels in their mean CIELAB colour) against
// the other's. Two pieces whose rings differ on average by less than SEAM_TWIN_DISTANCE are
// seamless twins: swapped, the picture still looks finished.
inline constexpr float SEAM_TWIN_DISTANCE = 4.f;
struct SeamMeasure {
    std::array<float, PIECES> nearest = {}; // each piece's ring against the closest other ring
    int twins = 0;                          // pieces with nearest below SEAM_TWIN_DISTANCE
};
SeamMeasure measure_seams(const uint8_t* px, const uint8_t* pal);

// How a player feels a puzzle's difficulty: the shuffled pieces are put together by matching
// their edges, not by comparing them with a picture never seen whole. Each edge is seen as five
// runs of 8 x 4 pixels on either side, in their mean colours. Of the 67 edges between
// neighbouring pieces, found counts those where each piece is plainly (by EDGE_MARGIN) the
// other's best continuation among all forty; placed counts the pieces a greedy solver puts
// right, starting from the top left piece and filling the board row by row with the best
// continuation of the placed neighbours. Both are high for a picture of objects and low for a uniform texture.
inline constexpr int EDGES = 67;
// How much better, in CIELAB, the true neighbour must fit than any other piece for the eye to
// see it at once.
inline constexpr float EDGE_MARGIN = 3.f;
struct EdgeMeasure {
    int found = 0;
    int placed = 0;
};
EdgeMeasure measure_edges(const uint8_t* px, const uint8_t* pal);

// A puzzle's ease as a player feels it: the edges plainly found, less three for every piece
// that is alike to another as seen from afar (it is placed by trial). The puzzles are ordered
// by it, easiest first.
int puzzle_ease(const uint8_t* px, const uint8_t* pal);

// CIELAB distance of two 6-bit DAC colours (three bytes each).
float colour_distance(const uint8_t* a, const uint8_t* b);

} // namespace datagen
