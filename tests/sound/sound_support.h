// Shared pieces of the sound tests: a recording stand-in for the chip on the port bus, a song
// builder, and a fresh machine per test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "sound/fm.h"
#include "sound/music.h"
#include "sound/player.h"
#include "tests/support/fresh_state.h"

namespace sound_test {

struct Write {
    uint8_t reg = 0;
    uint8_t value = 0;
    bool operator==(const Write&) const = default;
};

// Logs every register write and answers status reads as a chip would whose timer 2 runs out
// after a scripted number of polls (one entry per start of timer 2; the last one repeats).
class FakeChip final : public pc::PortDevice {
  public:
    std::vector<Write> writes;
    std::vector<uint16_t> index_writes;
    std::vector<uint32_t> polls_per_pass = {300};
    static constexpr uint32_t NEVER = UINT32_MAX;
    uint32_t status_reads = 0;
    bool masked_while_polling = true;
    bool interrupts_off_while_polling = true;
    int writes_with_interrupts_on = 0;

    uint8_t port_read(uint16_t port) override {
        if (port != FM_INDEX_PORT) return 0xFF;
        ++status_reads;
        masked_while_polling &= pc::timer_interrupt_state().line0_masked;
        interrupts_off_while_polling &= !pc::interrupts_enabled();
        if (!timer_running_) return flag_ ? 0xE0 : 0x00;
        if (reads_since_start_ >= current_polls_) flag_ = true;
        ++reads_since_start_;
        return flag_ ? 0xE0 : 0x00;
    }

    void port_write(uint16_t port, uint8_t value) override {
        if (port == FM_INDEX_PORT) {
            index_ = value;
            index_writes.push_back(value);
            return;
        }
        writes.push_back({index_, value});
        if (pc::interrupts_enabled()) ++writes_with_interrupts_on;
        if (index_ == 0x04) {
            if (value & 0x80) {
                flag_ = false;
            } else if (value & 0x02) {
                timer_running_ = true;
                reads_since_start_ = 0;
                const size_t i =
                    starts_ < polls_per_pass.size() ? starts_ : polls_per_pass.size() - 1;
                current_polls_ = polls_per_pass[i];
                ++starts_;
            }
        }
    }

    void clear() {
        writes.clear();
        index_writes.clear();
    }

    // Writes to one register, in order.
    std::vector<uint8_t> values_of(uint8_t reg) const {
        std::vector<uint8_t> out;
        for (const Write& w : writes)
            if (w.reg == reg) out.push_back(w.value);
        return out;
    }

  private:
    uint8_t index_ = 0;
    bool timer_running_ = false;
    bool flag_ = false;
    uint32_t reads_since_start_ = 0;
    uint32_t current_polls_ = 0;
    size_t starts_ = 0;
};

// A fresh machine with the default "BLASTER", the program-wide sound state at its start values.
// Whether a register index exists on the OPL2: the player must never write any other.
inline bool is_opl2_register(uint8_t reg) {
    const auto op_slot = [](uint8_t r, uint8_t base) {
        return r >= base && r <= base + 0x15 && ((r - base) & 7) < 6;
    };
    if (reg == 0x01 || reg == 0x02 || reg == 0x03 || reg == 0x04 || reg == 0x08 || reg == 0xBD)
        return true;
    if ((reg >= 0xA0 && reg <= 0xA8) || (reg >= 0xB0 && reg <= 0xB8) ||
        (reg >= 0xC0 && reg <= 0xC8))
        return true;
    return op_slot(reg, 0x20) || op_slot(reg, 0x40) || op_slot(reg, 0x60) || op_slot(reg, 0x80) ||
           op_slot(reg, 0xE0);
}

inline void fresh_machine() { testsupport::reset_program_state(); }

inline void install_fake(FakeChip& chip) {
    pc::register_port_device(FM_INDEX_PORT, &chip);
    pc::register_port_device(FM_DATA_PORT, &chip);
}

// An instrument of the given register bytes 0 to 10.
inline FmInstrument instrument(std::initializer_list<uint8_t> bytes) {
    FmInstrument ins;
    size_t i = 0;
    for (uint8_t b : bytes) ins.bytes[i++] = b;
    return ins;
}

// A pure sine: silent modulator, carrier at full level, instant attack, no decay, fast release.
inline FmInstrument sine_instrument() {
    return instrument({0x01, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F, 0x00, 0x00, 0x00});
}

// A CMF file: 40-byte header, the instruments, then the music data.
inline std::vector<uint8_t>
make_song(const std::vector<uint8_t>& data, uint16_t ticks_per_second = 96,
          const std::vector<FmInstrument>& instruments = {sine_instrument()}) {
    std::vector<uint8_t> song(40, 0);
    song[0] = 'C';
    song[1] = 'T';
    song[2] = 'M';
    song[3] = 'F';
    song[4] = 0x01;
    song[5] = 0x01;
    const auto instrument_offset = static_cast<uint16_t>(40);
    const auto data_offset = static_cast<uint16_t>(40 + 16 * instruments.size());
    song[6] = static_cast<uint8_t>(instrument_offset);
    song[7] = static_cast<uint8_t>(instrument_offset >> 8);
    song[8] = static_cast<uint8_t>(data_offset);
    song[9] = static_cast<uint8_t>(data_offset >> 8);
    song[10] = static_cast<uint8_t>(ticks_per_second); // ticks per quarter note: not read
    song[12] = static_cast<uint8_t>(ticks_per_second);
    song[13] = static_cast<uint8_t>(ticks_per_second >> 8);
    song[36] = static_cast<uint8_t>(instruments.size());
    for (const FmInstrument& ins : instruments) song.insert(song.end(), ins.bytes, ins.bytes + 16);
    song.insert(song.end(), data.begin(), data.end());
    return song;
}

// A directory of its own for tests that read song files; the current directory while it lives.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& name)
        : old_(std::filesystem::current_path()),
          path_(std::filesystem::temp_directory_path() /
                ("quadrello-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

inline void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace sound_test
