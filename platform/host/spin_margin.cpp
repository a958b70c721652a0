/*
 * Works out a backend's next sleep margin from the last one and the latest lateness; nothing is
 * stored here, so the caller keeps the margin between calls.
 */
#include "platform/host/spin_margin.h"

namespace platform {

uint64_t NextSpinMargin(uint64_t margin, uint64_t lateness, uint64_t smallest, uint64_t largest) {
    if (lateness > margin / 2) {
        uint64_t grown = margin + margin / 2;
        return grown < largest ? grown : largest;
    }
    if (margin <= smallest) return smallest;
    // The division truncates, so shrinking stops up to 63 above smallest.
    return margin - (margin - smallest) / 64;
}

uint64_t NextMedianMargin(uint64_t margin, uint64_t lateness, uint64_t step, uint64_t largest) {
    if (lateness > margin) return margin + step < largest ? margin + step : largest;
    return margin > step ? margin - step : 0;
}

} // namespace platform
