// Pictures and sounds for people: a contact sheet of every picture and archive record, each
// screen at twice its size with its click fields outlined, and every song rendered to WAV
// through adplay when it is installed.
#pragma once

#include "tools/datagen/generate.h"

#include <string>

namespace datagen {

bool write_preview(const GameData& data, const std::string& dir);
// One line a puzzle: its look-alike pieces and how clear its least distinct pieces are.
void print_measures(const GameData& data);

} // namespace datagen
