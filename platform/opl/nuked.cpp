// libadplug's Nuked OPL3 core behind our OplSynth: the only place that includes adplug.
//
// We drive the core through its own C interface rather than adplug's CNemuopl wrapper: the
// wrapper queues every write two chip samples after the one before, which smears a burst (the
// 254 clearing writes of a song start take 10 ms that way) and delays the notes behind it. Our
// recorder and audio thread already apply each write at its exact sample, so it goes straight in.
extern "C" {
#include <adplug/nukedopl.h>
}

#include "platform/opl/chip.h"

namespace pc {
namespace {

// The core's fixed-point step between its own samples and output samples.
constexpr int32_t RESAMPLE_ONE = 1 << 10;

class NukedSynth final : public OplSynth {
  public:
    NukedSynth() { reset(); }
    void write(uint8_t reg, uint8_t value) override { OPL3_WriteReg(&core_, reg, value); }
    void render(int16_t* stereo, uint32_t frames) override {
        if (core_.rateratio != RESAMPLE_ONE) {
            OPL3_GenerateStream(&core_, stereo, frames);
            return;
        }
        // At the chip's own rate the core's resampler only hands on the sample before the one
        // it just made; doing that here spares it a multiply and a divide a channel a sample,
        // with the very same samples and the same state left behind.
        for (uint32_t i = 0; i < frames; ++i) {
            while (core_.samplecnt >= RESAMPLE_ONE) {
                core_.oldsamples[0] = core_.samples[0];
                core_.oldsamples[1] = core_.samples[1];
                OPL3_Generate(&core_, core_.samples);
                core_.samplecnt -= RESAMPLE_ONE;
            }
            stereo[2 * i] = static_cast<int16_t>(core_.oldsamples[0]);
            stereo[2 * i + 1] = static_cast<int16_t>(core_.oldsamples[1]);
            core_.samplecnt += RESAMPLE_ONE;
        }
    }
    // OPL2 mode: the OPL3 extensions stay off until register 105h is written, which we never do.
    void reset() override { OPL3_Reset(&core_, OPL_RATE_HZ); }

  private:
    opl3_chip core_ = {};
};

// The same core through its own stream call, resampler and all.
class NukedStreamSynth final : public OplSynth {
  public:
    NukedStreamSynth() { reset(); }
    void write(uint8_t reg, uint8_t value) override { OPL3_WriteReg(&core_, reg, value); }
    void render(int16_t* stereo, uint32_t frames) override {
        OPL3_GenerateStream(&core_, stereo, frames);
    }
    void reset() override { OPL3_Reset(&core_, OPL_RATE_HZ); }

  private:
    opl3_chip core_ = {};
};

} // namespace

OplSynth* nuked_synth() {
    static NukedSynth synth;
    return &synth;
}

OplSynth* nuked_stream_synth() {
    static NukedStreamSynth synth;
    return &synth;
}

void opl_install(bool with_synth) { opl_install_synth(with_synth ? nuked_synth() : nullptr); }

} // namespace pc
