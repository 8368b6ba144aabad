// A pack made from pictures already decoded (the browser page decodes them): the 4:3 crop and
// the resampling to the game's screen, the palette, the measures that order the puzzles, and
// the bundle of the finished pack. No image library: only the generator's own code, so the
// page's module stays small and builds anywhere.
#pragma once

#include "storage/bundle.h"
#include "tools/datagen/formats/picture.h"
#include "tools/pack/image_load.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pack {

// Puzzles in a pack, and the one whose picture the intro reveals.
inline constexpr int PACK_PUZZLES = 40;
inline constexpr int PACK_INTRO_PUZZLE = 7;

// A pack's record (PACK.TXT) names what each puzzle was made from, a line "puzzle N SOURCE"
// each; a puzzle left as the game's own says so.
inline constexpr const char* BUILT_IN = "(built in)";
void write_record_puzzle(std::ostream& out, int number, const std::string& source);
// A record line's puzzle (1 to PACK_PUZZLES) and source; false for any other line.
bool read_record_puzzle(const std::string& line, int& number, std::string& source);

// Decoded pixels (w x h, 4 bytes a pixel, alpha not premultiplied) laid on black, cropped to
// their largest 4:3 region and resampled with Lanczos-3 to 320 x 200 (3 bytes a pixel), so
// that they fill the 4:3 screen with its tall pixels. Empty when w or h is not positive.
std::vector<uint8_t> screen_from_rgba(const uint8_t* rgba, int w, int h, Align align);

// 320 x 200 x 3 bytes as the generator's picture of colours from 0 to 1.
datagen::RgbImage to_rgb_image(const std::vector<uint8_t>& rgb);

// One picture of a pack: in the game's colours and measured as the desktop tool measures.
struct MadePicture {
    std::string name;
    std::vector<uint8_t> rgb; // 320 x 200 x 3: the intro remakes its palette from it
    datagen::Picture picture;
    int ease = 0;  // how readily a player puts it together (datagen::puzzle_ease)
    int alike = 0; // look-alike pieces, close up or from afar, whichever are more
    float clarity = 0;
};

// The palette (indices 1 to 223; 0 and 224 to 255 are the game's UI colours) by the
// generator's own quantiser, then the measures.
MadePicture make_picture(const std::string& name, std::vector<uint8_t> rgb);
void measure_picture(MadePicture& p);

// Whether a picture gets the warning that its pieces can hardly be told apart.
bool hard_to_tell_apart(const MadePicture& p);

// Indices into pictures, easiest first: by ease, then by clarity; ties keep their order.
std::vector<size_t> order_by_ease(const std::vector<MadePicture>& pictures);

// The game's own 40 puzzles read from its three archives. False when they are not whole.
bool read_own_puzzles(const std::vector<uint8_t>& puz1, const std::vector<uint8_t>& puz2,
                      const std::vector<uint8_t>& puz3, std::vector<datagen::Picture>& out);

// The bundle's entries of a pack of the given pictures in that order (at most 40; the rest of
// the puzzles are the game's own). With seven or more the intro is made again for the
// seventh, which then takes the intro's palette.
std::vector<bundle::Entry> pack_entries(const std::vector<const MadePicture*>& pictures,
                                        const std::vector<datagen::Picture>& own_puzzles);

// The contact sheet of a bundle: its 40 puzzles as 4:3 thumbnails, 8 across and 5 down, no
// gaps, RGBA; and where each came from (its record's name or "(built in)").
struct ContactSheet {
    static constexpr int COLS = 8, ROWS = 5, THUMB_W = 160, THUMB_H = 120;
    static constexpr int WIDTH = COLS * THUMB_W, HEIGHT = ROWS * THUMB_H;
    std::vector<uint8_t> rgba;
    std::vector<std::string> labels;
};
// False with the bundle reader's reason when the bundle is refused.
bool bundle_sheet(const uint8_t* data, size_t size, ContactSheet& out, std::string& error);

} // namespace pack
