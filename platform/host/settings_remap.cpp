#include "platform/host/settings_remap.h"

#include <algorithm>

namespace platform {

const KeyInfo* PlayKeyFor(const Settings& settings, const KeyInfo& pressed) {
    static const Settings defaults = DefaultSettings();
    auto isDefaultOf = [&](int action) {
        const auto& keys = defaults.keys[action];
        return std::find(keys.begin(), keys.end(), &pressed) != keys.end();
    };
    for (int i = 0; i < PlayActionCount; ++i)
        for (const KeyInfo* key : settings.keys[i])
            if (key == &pressed)
                // A key left on its own action sends its own bytes (the keypad's 4 stays the
                // keypad's), so the defaults deliver exactly what the keyboard sent.
                return isDefaultOf(i) ? &pressed : &PcKeyFor(static_cast<PlayAction>(i));
    // One of the game's own play keys (the arrows, the keypad's four, Esc) that the player
    // bound away: it must not move the piece behind their back.
    for (int i = 0; i < PlayActionCount; ++i)
        if (isDefaultOf(i)) return nullptr;
    return &pressed;
}

const KeyInfo* PlayKeyFor(const Settings& settings, PadButton button) {
    for (int i = 0; i < PlayActionCount; ++i)
        for (PadButton bound : settings.buttons[i])
            if (bound == button) return &PcKeyFor(static_cast<PlayAction>(i));
    return nullptr;
}

} // namespace platform
