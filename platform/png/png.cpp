/*
 * Builds a complete PNG in memory and then writes it with a single call. The pixels become rows
 * with a filter byte in front, the rows are cut into stored blocks inside a zlib stream, and
 * chunk() wraps the header, that stream and the end mark with their lengths and CRCs. The RGB and
 * RGBA writers share this path and differ only in the bytes per pixel. The file is opened last, so
 * a refused size leaves an existing file untouched.
 */
#include "platform/png/png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace pc {
namespace {

uint32_t crc_table_entry(uint32_t n) {
    uint32_t c = n;
    // The CRC-32 polynomial in reflected form, lowest bit first: entry 128 shifts down to 1 in
    // seven steps, and the eighth turns it into 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    return c;
}

const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) t[n] = crc_table_entry(n);
        return t;
    }();
    return table;
}

// Returns the running value without the final inversion, which chunk() applies.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    const auto& t = crc_table();
    for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Highest byte first, the order PNG uses for its numbers and zlib for its checksum.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined first.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

} // namespace

namespace {

bool write_png(const char* path, int width, int height, const uint8_t* rgb, int channels) {
    if (width <= 0 || height <= 0) return false;
    // One more than the pixel bytes, for the filter byte: 320 RGB pixels make 961.
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels) + 1;
    std::vector<uint8_t> raw;
    raw.reserve(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const uint8_t* src = rgb + static_cast<size_t>(y) * (row - 1);
        raw.insert(raw.end(), src, src + (row - 1));
    }
    // zlib stream of stored blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // A stored block carries at most 65535 bytes, because its length is 16 bits, sent low byte
    // first and then again inverted. A 320 x 200 RGB picture has 192200 raw bytes and takes blocks
    // of 65535, 65535 and 61130, the last one flagged 1.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 runs over the raw rows, filter bytes included, and not over the block headers.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    // Colour type 2 is RGB, 6 RGB with alpha.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});

    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing flushes what is still buffered, so it can fail after a full fwrite; it comes first
    // in the test so that the file is closed either way.
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool write_png_rgb(const char* path, int width, int height, const uint8_t* rgb) {
    return write_png(path, width, height, rgb, 3);
}

bool write_png_rgba(const char* path, int width, int height, const uint8_t* rgba) {
    return write_png(path, width, height, rgba, 4);
}

} // namespace pc
