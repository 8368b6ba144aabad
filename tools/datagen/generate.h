// Everything the game ships, built in memory, then written out or previewed.
#pragma once

#include "tools/datagen/formats/picture.h"
#include "tools/datagen/screens/screens.h"
#include "tools/datagen/songs/cmf.h"

#include <string>
#include <vector>

namespace datagen {

struct GameData {
    std::vector<Screen> screens;  // every MCP file
    std::vector<Picture> puzzles; // puzzles 1 to 40
    std::vector<Song> songs;      // in the game's song order 0 to 6
    std::vector<CmfInfo> cmf;     // built songs, same order
};

GameData build_game_data();

// The archive files: records of 768 palette bytes and 64000 pixels, byte 0 = last record.
std::vector<uint8_t> build_archive(const std::vector<Picture>& puzzles, int first, int count);
std::vector<uint8_t> build_font();

// Every file a data folder holds, sorted: the table of core/data_files.h with the English twins.
std::vector<std::string> listed_data_files();
// Whether the names written are exactly those; says on standard error which are not.
bool matches_listed_files(std::vector<std::string> written);

// Writes every file into dir; the names must be those of listed_data_files(). Returns false (after a message) when a file cannot be written.
bool write_game_data(const GameData& data, const std::string& dir);

} // namespace datagen
