#include "platform/host/settings.h"

#include "platform/host/pause_keys.h"
#include "platform/host/settings_text.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace platform {

namespace {

const char* const ActionNames[PlayActionCount] = {"left", "right", "turn", "drop", "end"};
const char* const ActionTitles[PlayActionCount] = {"Move left", "Move right", "Turn", "Drop faster",
                                                   "End the game"};
const char* const PcKeyNames[PlayActionCount] = {"Left", "Right", "Up", "Down", "Esc"};
const char* const PadButtonNames[PadButtonCount] = {
    "dpleft", "dpright", "dpup",         "dpdown",       "a", "b", "x", "y",
    "back",   "start",   "leftshoulder", "rightshoulder"};

bool FindAction(std::string_view name, PlayAction& action) {
    std::string lower = LowerCase(name);
    for (int i = 0; i < PlayActionCount; ++i)
        if (lower == ActionNames[i]) {
            action = static_cast<PlayAction>(i);
            return true;
        }
    return false;
}

bool ReadYesNo(std::string_view value, bool& out) {
    std::string lower = LowerCase(value);
    if (lower == "yes" || lower == "on" || lower == "true") return out = true, true;
    if (lower == "no" || lower == "off" || lower == "false") return out = false, true;
    return false;
}

bool ReadInt(std::string_view text, int low, int high, int& out) {
    text = TrimBlanks(text);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= low && out <= high;
}

// "960 x 720" or "960x720".
bool ReadPair(std::string_view value, char separator, int low, int high, int& a, int& b) {
    size_t at = LowerCase(value).find(separator);
    return at != std::string_view::npos && ReadInt(value.substr(0, at), low, high, a) &&
           ReadInt(value.substr(at + 1), low, high, b);
}

std::string KeyList(const std::vector<const KeyInfo*>& keys) {
    std::string text;
    for (const KeyInfo* key : keys)
        text += (text.empty() ? "" : ", ") + std::string(key->name);
    return text;
}

std::string ButtonList(const std::vector<PadButton>& buttons) {
    std::string text;
    for (PadButton button : buttons)
        text += (text.empty() ? "" : ", ") + std::string(PadButtonName(button));
    return text;
}

std::string WindowValue(const Settings::Window& window, const std::string& name) {
    if (name == "fullscreen") return window.fullScreen ? "yes" : "no";
    if (name == "size")
        return window.width > 0
                   ? std::to_string(window.width) + " x " + std::to_string(window.height)
                   : "default";
    if (name == "position")
        return window.placed ? std::to_string(window.x) + ", " + std::to_string(window.y)
                             : "default";
    if (name == "scaling") return window.sharpScaling ? "sharp" : "smooth";
    return window.pauseOnFocusLoss ? "yes" : "no"; // pause_when_unfocused
}

// A window's side in pixels, and how far its corner may be from the desktop's origin: wider than
// any display, and still far inside an int.
constexpr int MinWindowSide = 64;
constexpr int MaxWindowSide = 16384;
constexpr int MaxWindowOffset = 100000;

const char* const WindowNames[] = {"fullscreen", "size", "position", "scaling",
                                   "pause_when_unfocused"};

// The sections in the order a fresh file has them, each with its settings.
const SettingsLayout& Layout() {
    static const SettingsLayout layout = {
        {"keys", {std::begin(ActionNames), std::end(ActionNames)}},
        {"pad", {std::begin(ActionNames), std::end(ActionNames)}},
        {"window", {std::begin(WindowNames), std::end(WindowNames)}}};
    return layout;
}

// The text of a fresh file, which the settings' lines are then added to.
constexpr const char* FreshText =
    "# QUIBBO's settings. QUIBBO writes this file when you change a setting in the game;\n"
    "# you may also edit it. Lines that start with # are comments and are kept.\n"
    "\n"
    "# The keys of a game: up to three for each action, by name (A to Z, 0 to 9, Left,\n"
    "# Right, Up, Down, Space, Enter, Tab, KP0 to KP9 for the keypad, F1 to F12 ...),\n"
    "# in any case. A key bound away from its action no longer reaches the game in play.\n"
    "[keys]\n"
    "\n"
    "# A gamepad's buttons for the same actions: dpleft, dpright, dpup, dpdown, a, b, x,\n"
    "# y, back, start, leftshoulder, rightshoulder. The left stick follows the d-pad.\n"
    "[pad]\n"
    "\n"
    "# The window: fullscreen yes or no; size WIDTH x HEIGHT or default; position X, Y or\n"
    "# default; scaling sharp (whole steps) or smooth (fills the window); pause_when_unfocused\n"
    "# yes or no (a game pauses while another window has the keyboard).\n"
    "[window]\n";

// What one line of a known section says, or a fault naming the line and the key.
std::string ReadSetting(const SettingsLine& line, const std::string& where, Settings& settings,
                        std::array<bool, PlayActionCount>& keysSeen,
                        std::array<bool, PlayActionCount>& buttonsSeen) {
    std::string name = LowerCase(line.name);
    if (line.section == "window") {
        Settings::Window& window = settings.window;
        if (name == "fullscreen" || name == "pause_when_unfocused") {
            bool& flag = name == "fullscreen" ? window.fullScreen : window.pauseOnFocusLoss;
            if (!ReadYesNo(line.value, flag)) return where + ": " + name + " is yes or no";
        } else if (name == "size") {
            if (LowerCase(line.value) == "default") {
                window.width = window.height = 0;
            } else if (!ReadPair(line.value, 'x', MinWindowSide, MaxWindowSide, window.width,
                                 window.height)) {
                return where + ": size is WIDTH x HEIGHT (" + std::to_string(MinWindowSide) +
                       " to " + std::to_string(MaxWindowSide) + " pixels each) or default";
            }
        } else if (name == "position") {
            window.placed = LowerCase(line.value) != "default";
            if (window.placed &&
                !ReadPair(line.value, ',', -MaxWindowOffset, MaxWindowOffset, window.x, window.y))
                return where + ": position is X, Y or default";
        } else if (name == "scaling") {
            std::string value = LowerCase(line.value);
            if (value != "sharp" && value != "smooth")
                return where + ": scaling is sharp or smooth";
            window.sharpScaling = value == "sharp";
        } else {
            return where + ": \"" + std::string(line.name) +
                   "\" is not a window setting (they are fullscreen, size, position, scaling "
                   "and pause_when_unfocused)";
        }
        return {};
    }
    PlayAction action;
    if (!FindAction(line.name, action))
        return where + ": \"" + std::string(line.name) +
               "\" is not an action (the actions are left, right, turn, drop and end)";
    auto index = static_cast<size_t>(action);
    std::vector<std::string_view> items = SettingsList(line.value);
    if (items.size() > MaxBindingsPerAction)
        return where + ", " + name + ": at most three " +
               (line.section == "keys" ? "keys" : "buttons") + " an action";
    std::array<bool, PlayActionCount>& seen = line.section == "keys" ? keysSeen : buttonsSeen;
    if (seen[index]) return where + ": " + name + " is set twice in [" + line.section + "]";
    seen[index] = true;
    if (line.section == "keys") {
        std::vector<const KeyInfo*> keys;
        for (std::string_view item : items) {
            const KeyInfo* key = FindKey(std::string(item).c_str());
            if (item.empty() || key == nullptr)
                return where + ", " + name + ": \"" + std::string(item) +
                       "\" is not a key QUIBBO knows";
            if (WhyUnbindable(key) == Unbindable::Pauses)
                return where + ", " + name + ": " + key->name +
                       " pauses the game and cannot be bound";
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                return where + ", " + name + ": " + key->name + " is named twice";
            keys.push_back(key);
        }
        settings.keys[index] = keys;
    } else {
        std::vector<PadButton> buttons;
        for (std::string_view item : items) {
            PadButton button;
            if (!FindPadButton(item, button))
                return where + ", " + name + ": \"" + std::string(item) +
                       "\" is not a pad button (dpleft, dpright, dpup, dpdown, a, b, x, y, "
                       "back, start, leftshoulder, rightshoulder)";
            if (std::find(buttons.begin(), buttons.end(), button) != buttons.end())
                return where + ", " + name + ": " + PadButtonName(button) + " is named twice";
            buttons.push_back(button);
        }
        settings.buttons[index] = buttons;
    }
    return {};
}

} // namespace

const char* PlayActionName(PlayAction action) {
    return ActionNames[static_cast<int>(action)];
}

const char* PlayActionTitle(PlayAction action) {
    return ActionTitles[static_cast<int>(action)];
}

Unbindable WhyUnbindable(const KeyInfo* key) {
    if (key == nullptr || key->name == nullptr) return Unbindable::Unnamed;
    return PausesPlay(*key) ? Unbindable::Pauses : Unbindable::No;
}

const KeyInfo& PcKeyFor(PlayAction action) {
    return *FindKey(PcKeyNames[static_cast<int>(action)]);
}

const char* PadButtonName(PadButton button) {
    return PadButtonNames[static_cast<int>(button)];
}

bool FindPadButton(std::string_view name, PadButton& button) {
    std::string lower = LowerCase(name);
    for (int i = 0; i < PadButtonCount; ++i)
        if (lower == PadButtonNames[i]) {
            button = static_cast<PadButton>(i);
            return true;
        }
    return false;
}

Settings DefaultSettings() {
    Settings settings;
    const char* const keys[PlayActionCount][2] = {
        {"Left", "KP4"}, {"Right", "KP6"}, {"Up", "KP8"}, {"Down", "KP2"}, {"Esc", nullptr}};
    for (int i = 0; i < PlayActionCount; ++i)
        for (const char* name : keys[i])
            if (name != nullptr) settings.keys[i].push_back(FindKey(name));
    settings.buttons = {std::vector<PadButton>{PadButton::DpadLeft},
                        {PadButton::DpadRight},
                        {PadButton::DpadUp, PadButton::South},
                        {PadButton::DpadDown, PadButton::East},
                        {PadButton::Back}};
    return settings;
}

std::string BindingFault(const Settings& settings) {
    std::map<const KeyInfo*, int> keyOwner;
    std::map<PadButton, int> buttonOwner;
    for (int i = 0; i < PlayActionCount; ++i) {
        if (settings.keys[i].empty())
            return std::string(ActionNames[i]) + " has no key: give it at least one";
        for (const KeyInfo* key : settings.keys[i]) {
            auto [at, fresh] = keyOwner.emplace(key, i);
            if (!fresh && at->second != i)
                return std::string(key->name) + " is bound to both " + ActionNames[at->second] +
                       " and " + ActionNames[i];
        }
        for (PadButton button : settings.buttons[i]) {
            auto [at, fresh] = buttonOwner.emplace(button, i);
            if (!fresh && at->second != i)
                return std::string("the pad's ") + PadButtonName(button) + " is bound to both " +
                       ActionNames[at->second] + " and " + ActionNames[i];
        }
    }
    return {};
}

SettingsReading ReadSettings(std::string_view text) {
    SettingsReading reading{DefaultSettings(), {}};
    Settings settings = DefaultSettings();
    std::array<bool, PlayActionCount> keysSeen{}, buttonsSeen{};
    reading.faults =
        ReadSettingsLines(text, Layout(), [&](const SettingsLine& line, const std::string& where) {
            return ReadSetting(line, where, settings, keysSeen, buttonsSeen);
        });
    if (reading.faults.empty()) {
        std::string fault = BindingFault(settings);
        if (!fault.empty()) reading.faults.push_back(fault);
    }
    if (reading.faults.empty()) reading.settings = settings;
    return reading;
}

std::string WriteSettings(const Settings& settings, std::string_view previous) {
    return WriteSettingsLines(previous, FreshText, Layout(),
                              [&](const std::string& section, const std::string& name) {
                                  if (section == "window")
                                      return WindowValue(settings.window, name);
                                  PlayAction action = PlayAction::Left;
                                  FindAction(name, action);
                                  auto index = static_cast<size_t>(action);
                                  return section == "keys" ? KeyList(settings.keys[index])
                                                           : ButtonList(settings.buttons[index]);
                              });
}

} // namespace platform
