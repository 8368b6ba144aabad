/*
 * Writes a buffer to disk, counting a short write or a failed close, where buffered data may be
 * lost, as failure.
 */
#include "tools/datagen/formats/bytes.h"

#include <cstdio>

namespace datagen {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace datagen
