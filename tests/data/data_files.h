// Reading the generated files back the way the game does, independently of the generator's
// own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datatest {

using Bytes = std::vector<uint8_t>;

// The files of the game's table (core/data_files.h), read independently of the generator.
// Every file with the English twins, sorted.
std::vector<std::string> table_files();
// The German pictures that have an English twin.
std::vector<std::string> table_english_originals();
// Every picture, the twins included when asked.
std::vector<std::string> table_pictures(bool with_twins);
// The twin's name: the base name and an E ("NRS1.MCP", "NRS1E.MCP").
std::string english_name(const std::string& german);

// The build's own data folder, made once by the build (the game_data target); the tests only
// read it.
const std::string& data_dir();
// A folder of this test program's own for what the tests write, removed when it ends.
const std::string& scratch_dir();
// Runs the generator into a fresh directory; returns it, or "" on failure.
std::string run_generator(const std::string& name);
Bytes read_bytes(const std::string& path);
std::vector<std::string> list_files(const std::string& dir);

struct Mcp {
    std::vector<uint8_t> px;  // 64000 indices
    std::vector<uint8_t> pal; // 768 six-bit values, as the game's loader makes them
};
// Decodes as the game's loader does (bytes up to C0h literal, above a run). Records in
// problems anything a standard PCX reader would take differently.
Mcp decode_mcp(const Bytes& file, std::string* problems = nullptr);
Mcp load_mcp(const std::string& name);

struct Record {
    std::vector<uint8_t> pal; // 768
    std::vector<uint8_t> px;  // 64000
};
std::vector<Record> load_archive(const std::string& name, int* last_record = nullptr);

uint16_t u16(const Bytes& b, size_t at);

} // namespace datatest
