// The OPL2 chip as the port bus sees it: an index latch, the two timers behind the status
// register, and every register write passed on to the synth. Also the WAV recorder of the
// headless backend, which needs nothing but the synth's output and the machine clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/machine/backend.h"
#include "platform/machine/le_bytes.h"
#include "platform/opl/chip.h"
#include "platform/opl/recorder.h"
#include "platform/opl/registers.h"

namespace pc {
namespace {

constexpr uint64_t TIMER1_STEP_NS = 80'000;
constexpr uint64_t TIMER2_STEP_NS = 320'000;
constexpr uint8_t STATUS_IRQ = 0x80;
constexpr uint8_t STATUS_TIMER1 = 0x40;
constexpr uint8_t STATUS_TIMER2 = 0x20;
// The low bits an OPL2 shows in its status byte.
constexpr uint8_t STATUS_OPL2_ID = 0x06;

struct ChipTimer {
    uint64_t step_ns = 0;
    uint8_t preset = 0;
    bool running = false;
    bool masked = false;
    bool flag = false;
    uint64_t next_overflow_ns = 0;

    uint64_t period_ns() const { return (256u - preset) * step_ns; }

    // Catches up with the clock: every overflow since the last look sets the flag unless the
    // timer is masked; the counter reloads from its preset and runs on.
    void update(uint64_t now) {
        if (!running || now < next_overflow_ns) {
            return;
        }
        const uint64_t period = period_ns();
        next_overflow_ns += ((now - next_overflow_ns) / period + 1) * period;
        if (!masked) {
            flag = true;
        }
    }

    void set_running(bool run, uint64_t now) {
        if (run && !running) {
            next_overflow_ns = now + period_ns(); // the counter loads only when it starts
        }
        running = run;
    }
};

struct Recorder {
    std::FILE* file = nullptr;
    bool clocked = false; // the synth runs on the machine clock even with no file open
    uint64_t start_ns = 0;
    uint64_t frames = 0; // rendered since start_ns
    uint64_t file_frames = 0;
    char io_buffer[1 << 16] = {};
};

struct OplChipState {
    uint8_t index = 0;
    ChipTimer timer1{TIMER1_STEP_NS};
    ChipTimer timer2{TIMER2_STEP_NS};
    OplSynth* synth = nullptr;
    bool installed = false;
};

class OplChip final : public PortDevice {
  public:
    uint8_t port_read(uint16_t port) override;
    void port_write(uint16_t port, uint8_t value) override;
};

std::mutex chip_mutex; // the synth and the chip state, between the audio thread and the game
OplChipState chip;
OplChip chip_device;
Recorder recorder;
int16_t render_buffer[2 * 1024];

void write_wav_header(std::FILE* file, uint64_t frames) {
    uint8_t header[44] = {};
    const auto data_bytes = static_cast<uint32_t>(frames * 4);
    std::memcpy(header, "RIFF", 4);
    le::put_u32(header + 4, 36 + data_bytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    le::put_u32(header + 16, 16);
    le::put_u16(header + 20, 1); // PCM
    le::put_u16(header + 22, 2);
    le::put_u32(header + 24, OPL_RATE_HZ);
    le::put_u32(header + 28, OPL_RATE_HZ * 4);
    le::put_u16(header + 32, 4);
    le::put_u16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    le::put_u32(header + 40, data_bytes);
    std::fwrite(header, 1, sizeof header, file);
}

void render_locked(int16_t* stereo, uint32_t frames) {
    if (chip.synth != nullptr) {
        chip.synth->render(stereo, frames);
    } else {
        std::memset(stereo, 0, frames * 2 * sizeof(int16_t));
    }
}

// The recording runs up to the machine clock before the chip changes. A clocked chip renders
// the same way with no file open, so that its envelopes move on as a real chip's do.
void record_until_now_locked() {
    if (recorder.file == nullptr && !recorder.clocked) {
        return;
    }
    const uint64_t elapsed = clock_ns() - recorder.start_ns;
    const uint64_t target =
        elapsed / NS_PER_S * OPL_RATE_HZ + elapsed % NS_PER_S * OPL_RATE_HZ / NS_PER_S;
    while (recorder.frames < target) {
        const uint64_t left = target - recorder.frames;
        const auto n = static_cast<uint32_t>(left < 1024 ? left : 1024);
        render_locked(render_buffer, n);
        if (recorder.file != nullptr) {
            std::fwrite(render_buffer, sizeof(int16_t), 2 * n, recorder.file);
            recorder.file_frames += n;
        }
        recorder.frames += n;
    }
}

uint8_t status_locked() {
    const uint64_t now = clock_ns();
    chip.timer1.update(now);
    chip.timer2.update(now);
    uint8_t status = STATUS_OPL2_ID;
    if (chip.timer1.flag) {
        status |= STATUS_TIMER1 | STATUS_IRQ;
    }
    if (chip.timer2.flag) {
        status |= STATUS_TIMER2 | STATUS_IRQ;
    }
    return status;
}

void timer_control_locked(uint8_t value) {
    const uint64_t now = clock_ns();
    chip.timer1.update(now);
    chip.timer2.update(now);
    if ((value & OPL_TIMER_RESET_FLAGS) != 0) {
        // The flag reset; the other bits are not taken in the same write.
        chip.timer1.flag = false;
        chip.timer2.flag = false;
        return;
    }
    chip.timer1.masked = (value & OPL_TIMER1_MASK) != 0;
    chip.timer2.masked = (value & OPL_TIMER2_MASK) != 0;
    chip.timer1.set_running((value & OPL_TIMER1_START) != 0, now);
    chip.timer2.set_running((value & OPL_TIMER2_START) != 0, now);
}

uint8_t OplChip::port_read(uint16_t port) {
    if (port != OPL_INDEX_PORT) {
        return 0xFF;
    }
    const std::lock_guard lock(chip_mutex);
    return status_locked();
}

void OplChip::port_write(uint16_t port, uint8_t value) {
    const std::lock_guard lock(chip_mutex);
    if (port == OPL_INDEX_PORT) {
        chip.index = value;
        return;
    }
    switch (chip.index) {
    case OPL_TIMER1: chip.timer1.preset = value; break;
    case OPL_TIMER2: chip.timer2.preset = value; break;
    case OPL_TIMER_CONTROL: timer_control_locked(value); break;
    default: break;
    }
    record_until_now_locked();
    if (chip.synth != nullptr) {
        chip.synth->write(chip.index, value);
    }
}

} // namespace

void opl_install_synth(OplSynth* synth) {
    {
        // Power-on: timers stopped, flags clear, the synth's registers all 0.
        const std::lock_guard lock(chip_mutex);
        chip = OplChipState{};
        chip.installed = true;
        chip.synth = synth;
        recorder.clocked = false; // a new machine, a new clock
        if (synth != nullptr) {
            synth->reset();
        }
    }
    register_port_device(OPL_INDEX_PORT, &chip_device);
    register_port_device(OPL_DATA_PORT, &chip_device);
}

bool opl_installed() {
    const std::lock_guard lock(chip_mutex);
    return chip.installed;
}

void opl_render(int16_t* stereo, uint32_t frames) {
    const std::lock_guard lock(chip_mutex);
    render_locked(stereo, frames);
}

uint8_t opl_status() {
    const std::lock_guard lock(chip_mutex);
    return status_locked();
}

bool audio_record_start(const char* wav_path) {
    // The game may end through machine_exit, which calls exit(): the file still gets its length.
    static const bool stop_at_exit = std::atexit([] { audio_record_stop(); }) == 0;
    (void)stop_at_exit;
    audio_record_stop();
    std::FILE* file = std::fopen(wav_path, "wb");
    if (file == nullptr) {
        return false;
    }
    const std::lock_guard lock(chip_mutex);
    std::setvbuf(file, recorder.io_buffer, _IOFBF, sizeof recorder.io_buffer);
    write_wav_header(file, 0);
    if (recorder.clocked) {
        record_until_now_locked(); // the chip as it is now, not as it was at its last write
    } else {
        recorder.start_ns = clock_ns();
        recorder.frames = 0;
    }
    recorder.file = file;
    recorder.file_frames = 0;
    return true;
}

void audio_clock_start() {
    const std::lock_guard lock(chip_mutex);
    if (recorder.clocked || recorder.file != nullptr) {
        recorder.clocked = true;
        return;
    }
    recorder.clocked = true;
    recorder.start_ns = clock_ns();
    recorder.frames = 0;
}

void audio_record_stop() {
    const std::lock_guard lock(chip_mutex);
    if (recorder.file == nullptr) {
        return;
    }
    record_until_now_locked();
    std::fseek(recorder.file, 0, SEEK_SET);
    write_wav_header(recorder.file, recorder.file_frames);
    std::fclose(recorder.file);
    recorder.file = nullptr;
}

bool audio_recording() {
    const std::lock_guard lock(chip_mutex);
    return recorder.file != nullptr;
}

} // namespace pc
