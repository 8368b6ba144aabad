// The labels drawn into the screen pictures, in German (the game's own) and English, and the
// names of the English set: the same screens, click fields and palettes, other words.
#pragma once

#include <cstdint>
#include <string>

namespace datagen {

enum class Lang : uint8_t { German, English };

// A label in the language, named by its German text (UTF-8, as the screens write it).
std::string label(Lang lang, const std::string& german);
// The picture's file in the language: the English set adds an E to the base name, so
// "PUZK001.MCP" is "PUZK001E.MCP" (the game reads it when it plays in English).
std::string picture_file(const std::string& german_file, Lang lang);

} // namespace datagen
