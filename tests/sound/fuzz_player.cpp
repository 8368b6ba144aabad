// libFuzzer target: any bytes as a loaded song file, played for a few thousand interrupts. The
// sanitizers catch a read outside the file; the check catches a write to a register the OPL2
// does not have. Built with Clang only:
//   CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DQUADRELLO_SANITIZE=ON \
//       -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link && cmake --build build/fuzz --target
//       fuzz_player
//   build/fuzz/bin/fuzz_player -max_total_time=60
#include <cstdlib>
#include <memory>

#include "sound_support.h"

namespace {

bool is_opl2_register(uint8_t reg) {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MUSIC_BUFFER_SIZE) return 0;
    static sound_test::FakeChip chip;
    sound_test::fresh_machine();
    sound_test::install_fake(chip);
    const std::unique_ptr<uint8_t[]> song(new uint8_t[size]);
    std::copy(data, data + size, song.get());
    if (player_start(song.get(), static_cast<uint32_t>(size)) != FM_OK) std::abort();
    for (int i = 0; i < 4000 && player_active(); ++i) {
        chip.clear();
        pc::deliver_timer_interrupt();
        for (const sound_test::Write& w : chip.writes)
            if (!is_opl2_register(w.reg)) std::abort();
    }
    player_stop();
    return 0;
}
