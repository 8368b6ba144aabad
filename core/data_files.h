// Every file the game reads from its data folder, in one table. The generator writes exactly
// these (and the English twin of each marked so) and fails when it makes another; the program
// looks for them in the data folder, the picture-pack tool copies them, the tests read them
// back. A new data file is one line here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace data_files {

enum class Kind : uint8_t { Font, Picture, Archive, Song };

struct DataFile {
    const char* name; // the 8.3 name the game opens
    Kind kind;
    bool english_twin; // a picture with words in it: an English set beside it ("NRS1E.MCP")
};

inline constexpr std::array DATA_FILES = {
    // The font every screen writes with; a folder that holds it is taken for the data folder.
    DataFile{"C_Z88.FNT", Kind::Font, false},
    // The intro: the studio card, the title, the closing picture and the seven slices.
    DataFile{"NRS0.MCP", Kind::Picture, false},
    DataFile{"NRS1.MCP", Kind::Picture, true},
    DataFile{"NRS2.MCP", Kind::Picture, false},
    DataFile{"PUZT000.MCP", Kind::Picture, true},
    DataFile{"PUZT001.MCP", Kind::Picture, true},
    DataFile{"PUZT002.MCP", Kind::Picture, true},
    DataFile{"PUZT003.MCP", Kind::Picture, true},
    DataFile{"PUZT004.MCP", Kind::Picture, true},
    DataFile{"PUZT005.MCP", Kind::Picture, true},
    DataFile{"PUZT006.MCP", Kind::Picture, true},
    // The sprites, the menu and the screens around the board.
    DataFile{"PUZK000.MCP", Kind::Picture, true},
    DataFile{"PUZK001.MCP", Kind::Picture, true},
    DataFile{"PUZK002.MCP", Kind::Picture, true},
    DataFile{"PUZK003.MCP", Kind::Picture, true},
    DataFile{"PUZK004.MCP", Kind::Picture, true},
    DataFile{"PUZK005.MCP", Kind::Picture, true},
    DataFile{"PUZK007.MCP", Kind::Picture, true},
    DataFile{"PUZK008.MCP", Kind::Picture, true},
    DataFile{"FILE.MCP", Kind::Picture, true},
    // The forty puzzles: 19, 20 and 1 records.
    DataFile{"PUZ.001", Kind::Archive, false},
    DataFile{"PUZ.002", Kind::Archive, false},
    DataFile{"PUZ.003", Kind::Archive, false},
    // The seven songs (sound/music.h's SONG_FILES, in file order).
    DataFile{"PUZ000.CMF", Kind::Song, false},
    DataFile{"PUZ001.CMF", Kind::Song, false},
    DataFile{"PUZ002.CMF", Kind::Song, false},
    DataFile{"PUZ004.CMF", Kind::Song, false},
    DataFile{"PUZ005.CMF", Kind::Song, false},
    DataFile{"PUZ006.CMF", Kind::Song, false},
    DataFile{"PUZ007.CMF", Kind::Song, false},
};

// The names alone, for the layers below that are told which files to look for.
inline constexpr auto DATA_FILE_NAMES = [] {
    std::array<const char*, DATA_FILES.size()> names{};
    for (size_t i = 0; i < DATA_FILES.size(); ++i) names[i] = DATA_FILES[i].name;
    return names;
}();

// The file whose presence marks a data folder.
inline constexpr const char* MARKER_FILE = DATA_FILES[0].name;

// How many files a complete data folder holds: every file and every English twin.
inline constexpr int FILES_WITH_TWINS = [] {
    int n = 0;
    for (const DataFile& f : DATA_FILES) n += f.english_twin ? 2 : 1;
    return n;
}();

} // namespace data_files
