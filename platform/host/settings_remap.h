// The player's bindings at work during play: which PC key a press of their key or pad button
// delivers to the game's handler. Every backend turns its own event into a row of the key table
// and asks here, so a binding means the same everywhere.
#pragma once

#include "platform/host/keys.h"
#include "platform/host/settings.h"

namespace platform {

// During play, the PC key that a press or release of the player's key delivers: the action's
// key when the player bound it to one; nullptr when it is one of the game's play keys that the
// player bound away from its action (it no longer reaches the game); otherwise the key itself.
const KeyInfo* PlayKeyFor(const Settings& settings, const KeyInfo& pressed);

// During play, the PC key a pad button holds down, or nullptr for none.
const KeyInfo* PlayKeyFor(const Settings& settings, PadButton button);

} // namespace platform
