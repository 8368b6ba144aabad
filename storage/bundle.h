// A picture pack as one file, to give away: the pack's own data files (the puzzle archives,
// the intro pictures made for it and its record) in a container of our own, with every name,
// size and checksum known before a byte of it is written anywhere. docs/bundle.md describes
// the layout; the browser page reads and writes the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bundle {

inline constexpr char MAGIC[8] = {'Q', 'P', 'I', 'C', 'P', 'A', 'C', 'K'};
inline constexpr uint16_t VERSION = 1;
inline constexpr size_t HEADER_SIZE = 16;
inline constexpr size_t ENTRY_SIZE = 32;
inline constexpr size_t NAME_SIZE = 16;
// More than any pack needs: three archives, seven intro pictures and the record.
inline constexpr size_t MAX_ENTRIES = 11;
inline constexpr size_t MAX_SIZE = 8u << 20;
// The file that marks a folder as a pack and says what it was made from.
inline constexpr const char* RECORD = "PACK.TXT";

struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Whether a file of that name belongs in a bundle; max_size is then the most it may hold.
bool allowed_name(const std::string& name, size_t& max_size);
// The English twin the game shows in place of a picture ("PUZT000.MCP" -> "PUZT000E.MCP").
std::string english_twin(const std::string& name);

// The bundle's bytes; entries must be allowed names (checked by decode, not here).
std::vector<uint8_t> encode(const std::vector<Entry>& entries);
// Every check on the whole file first: false with the reason in error, entries untouched.
bool decode(const uint8_t* data, size_t size, std::vector<Entry>& entries, std::string& error);
// The file read (at most MAX_SIZE) and decoded.
bool read(const std::string& path, std::vector<Entry>& entries, std::string& error);

// A complete data folder at dest made from the game's own data folder and the bundle's files,
// written beside dest and put in place in one step (an earlier dest is replaced). Nothing is
// written unless the bundle passed every check.
bool unpack(const std::vector<Entry>& entries, const std::string& game_data,
            const std::string& dest, std::string& error);

// The forty puzzles of a pack, small and in their order of play, so that a player sees what a
// pack holds before choosing it (the browser page's list of packs shows it).
inline constexpr int THUMB_WIDTH = 80;
inline constexpr int THUMB_HEIGHT = 50;
inline constexpr int SHEET_COLUMNS = 8;
inline constexpr int SHEET_ROWS = 5;
inline constexpr int SHEET_WIDTH = THUMB_WIDTH * SHEET_COLUMNS;
inline constexpr int SHEET_HEIGHT = THUMB_HEIGHT * SHEET_ROWS;
// entries as decode took them; rgba becomes SHEET_WIDTH x SHEET_HEIGHT pixels of 4 bytes.
void contact_sheet(const std::vector<Entry>& entries, std::vector<uint8_t>& rgba);

} // namespace bundle

namespace bundle {

// The folder, inside the player's folder, that a bundle played with QUADRELLO_DATA=FILE is
// unpacked into at each start (hidden: it is data, not the player's).
inline constexpr const char* PLAYED_FOLDER = ".pack-data";

// A bundle file made ready to play: read, checked and unpacked with the game's own data
// folder into the player's folder; data_folder is then the folder to play. Call it while
// holding the player's folder. False with a message for the player in error.
bool open_for_play(const std::string& file, const std::string& game_data,
                   const std::string& player_folder, std::string& data_folder, std::string& error);

} // namespace bundle
