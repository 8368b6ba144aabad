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

class NukedSynth final : public OplSynth {
  public:
    NukedSynth() { reset(); }
    void write(uint8_t reg, uint8_t value) override { OPL3_WriteReg(&core_, reg, value); }
    void render(int16_t* stereo, uint32_t frames) override {
        OPL3_GenerateStream(&core_, stereo, frames);
    }
    // OPL2 mode: the OPL3 extensions stay off until register 105h is written, which we never do.
    void reset() override { OPL3_Reset(&core_, OPL_RATE_HZ); }

  private:
    opl3_chip core_ = {};
};

} // namespace

OplSynth* nuked_synth() {
    static NukedSynth synth;
    return &synth;
}

void opl_install(bool with_synth) { opl_install_synth(with_synth ? nuked_synth() : nullptr); }

} // namespace pc
