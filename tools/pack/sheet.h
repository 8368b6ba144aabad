// The contact sheet of a pack: its 40 puzzles as thumbnails at the screen's 4:3 aspect, each
// with its number and where it came from.
#pragma once

#include "tools/datagen/formats/picture.h"

#include <string>
#include <vector>

namespace pack {

// puzzles and labels: 40 each. Written beside its name and renamed into place.
bool write_contact_sheet(const std::vector<datagen::Picture>& puzzles,
                         const std::vector<std::string>& labels, const std::string& path,
                         std::string& error);

} // namespace pack
