// MCP pictures: a 128-byte header that is never looked at, run-length coded pixels as PCX codes
// them, and a palette of 8-bit components at the end.
#pragma once

#include <cstdint>

struct McpState {
    // English: a picture's English set is read where there is one: the same name with an E
    // after its base, "PUZK001.MCP" read as "PUZK001E.MCP".
    bool english = false;
};
extern McpState mcp;

// The name of a picture's English set in out (13 bytes); false when the name has no room for it.
bool english_picture_name(const char* file_name, char out[13]);

// Reads the named picture: the coded bytes into the staging page, the decoded picture into the
// target page, and with palette flag 1 its colours into current_palette. A missing file
// changes nothing.
void load_mcp(int16_t staging, int16_t target, const char* file_name, uint8_t palette_flag);

// Decodes coded PCX-style run-length data of the given length into 64000 pixels of out. Stops
// at the end of the data (the rest of out keeps its contents) or after 64000 pixels; a run
// never carries past the page. Returns the number of pixels written.
int decode_mcp_pixels(const uint8_t* coded, int32_t length, uint8_t* out);
