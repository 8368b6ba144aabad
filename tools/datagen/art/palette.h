// The shared UI colours (core/ui_colours.h): index 0 and 224 to 255 are the same in every
// palette of the game.
#pragma once

#include "core/ui_colours.h"
#include "tools/datagen/formats/picture.h"

#include <cstdint>

namespace datagen::ui {

// The indices are the game's own, so the generator names them as the game does.
using namespace ::ui;

// Writes index 0 and 224 to 255 into a palette.
void apply(Palette& pal);
// The 6-bit colour of a UI index.
Rgb colour(uint8_t index);

} // namespace datagen::ui
