/*
 * Loads a run-length coded picture file into a page and, on request, its colours into
 * current_palette. load_mcp tries the English name first when mcp.english is set, stages the coded
 * bytes in one page and decodes them into another. The new colours reach the display once the
 * caller applies the palette.
 */
#include "graphics/mcp.h"

#include <cstddef>

#include "graphics/pages.h"
#include "platform/machine/machine.h"

namespace {

constexpr int32_t HEADER_BYTES = 128;
constexpr int32_t PALETTE_BYTES = 768;

} // namespace

McpState mcp;

bool english_picture_name(const char* file_name, char out[13]) {
    int dot = 0;
    while (file_name[dot] && file_name[dot] != '.') ++dot;
    // The added E must fit a base of eight characters, so a base of 7 is the longest accepted.
    if (dot < 1 || dot > 7) return false;
    int n = 0;
    for (int i = 0; i < dot; ++i) out[n++] = file_name[i];
    out[n++] = 'E';
    for (int i = dot; file_name[i] && n < 12; ++i) out[n++] = file_name[i];
    out[n] = 0;
    return file_name[dot] == 0 || n - (dot + 1) <= 4;
}

int decode_mcp_pixels(const uint8_t* coded, int32_t length, uint8_t* out) {
    int32_t in = 0;
    int produced = 0;
    while (produced < PAGE_BYTES && in < length) {
        const uint8_t b = coded[in++];
        // Codes up to 0xC0 are pixels themselves. Above that the low six bits are a count: 0xC5
        // 0x07 writes five pixels of 7, and a single pixel of 0xF0 needs 0xC1 0xF0.
        if (b <= 0xC0) {
            out[produced++] = b;
            continue;
        }
        if (in >= length) break; // a run code with its value cut off
        const uint8_t value = coded[in++];
        int count = b & 0x3F;
        if (count > PAGE_BYTES - produced) count = PAGE_BYTES - produced;
        for (int i = 0; i < count; ++i) out[produced++] = value;
    }
    return produced;
}

void load_mcp(int16_t staging, int16_t target, const char* file_name, uint8_t palette_flag) {
    pc::FileHandle file = pc::NO_FILE;
    char english[13];
    if (mcp.english && english_picture_name(file_name, english)) file = pc::file_open_read(english);
    if (file == pc::NO_FILE) file = pc::file_open_read(file_name);
    if (file == pc::NO_FILE) return;
    const int32_t length = pc::file_length(file);
    int32_t coded = length - HEADER_BYTES - PALETTE_BYTES;
    if (coded < 0) coded = 0;
    // Data longer than the staging page cannot be staged; the page holds what fits.
    const int32_t staged_request = coded > PAGE_BYTES ? PAGE_BYTES : coded;

    uint8_t header[HEADER_BYTES];
    // Read only to bring the file position to the coded pixels.
    pc::file_read(file, header, HEADER_BYTES);
    uint8_t* stage = page_memory(staging);
    const auto staged =
        static_cast<int32_t>(pc::file_read(file, stage, static_cast<uint32_t>(staged_request)));
    if (palette_flag == 1) {
        if (coded > staged_request)
            pc::file_seek(file, static_cast<uint32_t>(HEADER_BYTES + coded));
        for (std::size_t i = 0; i < graphics.current_palette.size(); ++i) {
            uint8_t v = 0;
            if (pc::file_read(file, &v, 1) != 1) break;
            // Scales 8-bit components to the 0 to 63 of the VGA palette: 255 gives 63, 128 gives
            // 31.
            graphics.current_palette[i] = static_cast<uint8_t>(v * 63 / 255);
        }
    }
    pc::file_close(file);

    select_source_page(staging);
    select_draw_page(target);
    // Staging and target must be different pages: decoding in place would overwrite coded bytes
    // not yet read.
    decode_mcp_pixels(stage, staged, page_memory(target));
}
