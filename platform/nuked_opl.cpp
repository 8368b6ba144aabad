// libadplug's Nuked OPL3 core behind our OplSynth: the only place that includes adplug.
#include <adplug/nemuopl.h>

#include "platform/opl.h"

namespace pc {
namespace {

class NukedSynth final : public OplSynth {
  public:
    NukedSynth() : core_(static_cast<int>(OPL_RATE_HZ)) { core_.init(); }
    void write(uint8_t reg, uint8_t value) override { core_.write(reg, value); }
    void render(int16_t* stereo, uint32_t frames) override {
        core_.update(stereo, static_cast<int>(frames));
    }
    void reset() override { core_.init(); }

  private:
    CNemuopl core_;
};

} // namespace

OplSynth* nuked_synth() {
    static NukedSynth synth;
    return &synth;
}

void opl_install(bool with_synth) { opl_install_synth(with_synth ? nuked_synth() : nullptr); }

} // namespace pc
