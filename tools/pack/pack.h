// quadrello-pack: a folder of the player's own pictures made into a complete game folder,
// the given pictures as puzzles 1 to 40 in the archives, every other data file the game's own.
#pragma once

#include "tools/pack/image_load.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct Options {
    std::string out_dir;
    std::vector<std::string> inputs; // files and folders, in the order given
    bool order_by_difficulty = false;
    Align align = Align::Centre;
    uint64_t max_pixels = DEFAULT_MAX_PIXELS;
    std::string preview;         // contact sheet PNG, or empty
    std::string bundle;          // the pack as one file too (or alone, without out_dir), or empty
    bool if_changed = false;     // leave an up-to-date pack as it is
    bool strict = false;         // any bad picture: write nothing
    bool leave_out_hard = false; // pictures whose pieces look alike are left out
    // Player's folders of games that may play this pack: held while it is replaced.
    std::vector<std::string> homes;
};

// The name of the file that marks a folder as a pack and records what it was made from.
inline constexpr const char* MANIFEST = "PACK.TXT";
// A picture with at least this many look-alike pieces (of 40) gets a warning.
inline constexpr int HARD_TO_TELL_APART = 30;

// Returns the process exit status: 0 written (or up to date), 1 nothing written.
int run_pack(const Options& options);

// The pack in dir written as one file (a bundle) at path, put in place in one step; an
// existing file there must be a bundle. Returns the exit status as run_pack does.
int bundle_pack(const std::string& dir, const std::string& path);

// The image files a folder argument stands for: its files in natural name order (img2 before
// img10), without hidden files and subfolders.
std::vector<std::string> folder_images(const std::string& folder);

} // namespace pack
