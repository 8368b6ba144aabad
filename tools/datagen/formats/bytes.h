// Little-endian byte output for every file the generator writes, so no layout depends on
// struct casts or the host's byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/le_bytes.h"

namespace datagen {

class ByteWriter {
  public:
    void u8(unsigned value) { bytes_.push_back(static_cast<uint8_t>(value & 0xFFu)); }
    void u16(unsigned value) {
        uint8_t b[2];
        le::put_u16(b, static_cast<uint16_t>(value));
        append(b, 2);
    }
    void u32(uint32_t value) {
        uint8_t b[4];
        le::put_u32(b, value);
        append(b, 4);
    }
    void append(const uint8_t* data, size_t count) {
        bytes_.insert(bytes_.end(), data, data + count);
    }
    void append(const std::vector<uint8_t>& data) { append(data.data(), data.size()); }
    void text(const std::string& s) {
        append(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // Overwrites a 16-bit value already written, for offsets known only later.
    void patch_u16(size_t at, unsigned value) {
        le::put_u16(&bytes_[at], static_cast<uint16_t>(value));
    }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace datagen
