// The input tap in place: a recording's or a playback's, or one that lets everything in.
#include "platform/backend.h"
#include "platform/pc/pc_internal.h"

namespace platform {
namespace {

class NoTap final : public InputTap {
  public:
    bool AdmitOutsideInput(OutsideInput, uint32_t) override { return true; }
    void CountProgressPoint() override {}
    bool WaitForKeyInstead() override { return false; }
    void KeyWaitEnded() override {}
    uint32_t SeedForRun(uint32_t seed) override { return seed; }
};

NoTap Untapped;
InputTap* Tap = &Untapped;

} // namespace

void SetInputTap(InputTap* tap) {
    Tap = tap != nullptr ? tap : &Untapped;
}

InputTap& ActiveInputTap() {
    return *Tap;
}

} // namespace platform
