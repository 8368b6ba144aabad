// libFuzzer target: any bytes as a loaded song file, played for a few thousand interrupts. The
// sanitizers catch a read outside the file; the check catches a write to a register the OPL2
// does not have. Built with Clang only (the fuzz preset; ./test.sh runs it briefly):
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/bin/fuzz_player -max_total_time=60 [CORPUS_DIR]
#include <cstdlib>
#include <memory>

#include "sound_support.h"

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
            if (!sound_test::is_opl2_register(w.reg)) std::abort();
    }
    player_stop();
    return 0;
}
