// The player's own settings: which of their keys and pad buttons stand for the game's five play
// keys, and how the window was left. A binding only changes which PC key a press delivers, so
// the game still receives the PC's scan codes and recordings stay exact. The desktop keeps the
// settings in a small commented text file, the web page in the browser's storage; both use this
// one schema, on the lines of platform/host/settings_text.h. What a press delivers under the
// bindings is platform/host/settings_remap.h's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/keys.h"
#include "platform/host/settings_text.h"

namespace platform {

// The play actions a player may rebind; the menus' keys (P, Q, Enter, Backspace, a name's
// letters) stay as they are, since names are typed.
enum class PlayAction : uint8_t { Left, Right, Turn, Drop, End };
constexpr int PlayActionCount = 5;

// An action's name in the file ("left", "right", "turn", "drop", "end") and in messages.
const char* PlayActionName(PlayAction action);

// An action's title where a player is asked for its key ("Move left", "Drop faster"): the
// desktop's settings screen and the web page's panel.
const char* PlayActionTitle(PlayAction action);

// The PC key the game reads for the action: the arrows and Esc.
const KeyInfo& PcKeyFor(PlayAction action);

// The most keys, and the most pad buttons, one action may have.
constexpr size_t MaxBindingsPerAction = 3;

// Why a key cannot be one of an action's keys, the same in the file, on the desktop's settings
// screen and on the web page's panel: a place the key table has no name for (nullptr too), or
// a key that pauses the game (platform/host/pause_keys.h), which a binding would take away.
enum class Unbindable : uint8_t { No, Unnamed, Pauses };
Unbindable WhyUnbindable(const KeyInfo* key);

// A pad's buttons as the file names them; the left stick follows the d-pad's bindings.
enum class PadButton : uint8_t {
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder
};
constexpr int PadButtonCount = 12;

// The button's name in the file ("dpleft", "a", "back" ...), and the button of a name in any
// case; false when there is none of that name.
const char* PadButtonName(PadButton button);
bool FindPadButton(std::string_view name, PadButton& button);

struct Settings {
    // The player's keys for each action, by the key table's rows, in the order written.
    std::array<std::vector<const KeyInfo*>, PlayActionCount> keys;
    // The pad's buttons for each action.
    std::array<std::vector<PadButton>, PlayActionCount> buttons;
    struct Window {
        bool fullScreen = false;
        int width = 0, height = 0; // 0: the desktop's own choice
        bool placed = false;       // x and y hold where the window was left
        int x = 0, y = 0;
        bool sharpScaling = false; // whole-number scaling only, with black bars, instead of the
                                   // smooth fill
        bool pauseOnFocusLoss = true;
        bool operator==(const Window&) const = default;
    } window;

    bool operator==(const Settings&) const = default;
};

// Today's keys: the arrows and the keypad's 4, 6, 8 and 2 (with NumLock off, as the PC had
// them), Esc; A for turning, B for dropping, Back for the end, the d-pad for moving.
Settings DefaultSettings();

// What reading a settings text gave: the settings, and one message for each fault, naming its
// line and key.
struct SettingsReading {
    Settings settings;
    std::vector<std::string> faults;
    std::vector<SettingsFault> lineFaults; // the faults that stand on a line of their own
    bool unreadable = false;               // the text as a whole is no settings text
};

// Reads a settings text (at most MaxSettingsBytes, platform/host/limits.h). A faulty line costs
// that line only: its setting keeps the built-in default and every other line applies, so one
// typing error does not take the player's other keys. The actions left at their defaults give
// up the keys the file gave to others. A text too large or not text gives the defaults.
SettingsReading ReadSettings(std::string_view text);

// Checks one action's keys against the others, as ReadSettings does: a message naming the key
// that is bound twice or the action left without a key, or empty when the binding holds. The
// desktop's settings screen uses it before it keeps a new key.
std::string BindingFault(const Settings& settings);

// The text of the settings. Given the file as it was, every line of it stays (comments, blank
// lines, spacing, lines it does not know, faulty lines as written) with only the values that
// changed replaced, and what it lacks added to its section; given nothing, a commented file of
// its own.
std::string WriteSettings(const Settings& settings, std::string_view previous = {});

} // namespace platform
