#include "platform/host/settings.h"

#include "platform/host/cp437.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace platform {

namespace {

const char* const ActionNames[PlayActionCount] = {"left", "right", "turn", "drop", "end"};
const char* const PcKeyNames[PlayActionCount] = {"Left", "Right", "Up", "Down", "Esc"};
const char* const PadButtonNames[PadButtonCount] = {
    "dpleft", "dpright", "dpup",         "dpdown",       "a", "b", "x", "y",
    "back",   "start",   "leftshoulder", "rightshoulder"};

// Keys with a job of their own during play: P and Pause pause the game, so binding them to an
// action would take that away.
const char* const ReservedKeys[] = {"P", "Pause"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

std::vector<std::string_view> SplitList(std::string_view value) {
    std::vector<std::string_view> items;
    while (true) {
        size_t comma = value.find(',');
        items.push_back(Trimmed(value.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    if (items.size() == 1 && items[0].empty()) items.clear();
    return items;
}

bool FindAction(std::string_view name, PlayAction& action) {
    std::string lower = Lower(name);
    for (int i = 0; i < PlayActionCount; ++i)
        if (lower == ActionNames[i]) {
            action = static_cast<PlayAction>(i);
            return true;
        }
    return false;
}

// A line of the text, split as the reader and the writer both see it.
struct Line {
    std::string_view whole;
    std::string_view name, value; // for a "name = value" line
    std::string_view comment;     // a comment after the value, with the blanks before it
    std::string section;          // a "[section]" line's name, lower case
    enum Kind { Blank, Comment, Section, Setting, Other } kind = Blank;
};

Line SplitLine(std::string_view whole) {
    Line line;
    line.whole = whole;
    std::string_view text = Trimmed(whole);
    if (!text.empty() && text.back() == '\r') text = Trimmed(text.substr(0, text.size() - 1));
    if (text.empty()) return line;
    if (text[0] == '#' || text[0] == ';') {
        line.kind = Line::Comment;
    } else if (text[0] == '[' && text.back() == ']') {
        line.kind = Line::Section;
        line.section = Lower(Trimmed(text.substr(1, text.size() - 2)));
    } else if (size_t equals = text.find('='); equals != std::string_view::npos) {
        line.kind = Line::Setting;
        line.name = Trimmed(text.substr(0, equals));
        std::string_view value = text.substr(equals + 1);
        // "left = A   # my key": a # or ; after a blank starts a comment (no value has them).
        for (size_t at = 1; at < value.size(); ++at)
            if ((value[at] == '#' || value[at] == ';') &&
                (value[at - 1] == ' ' || value[at - 1] == '\t')) {
                size_t start = value.find_last_not_of(" \t", at - 1);
                start = start == std::string_view::npos ? 0 : start + 1;
                line.comment = value.substr(start);
                value = value.substr(0, start);
                break;
            }
        line.value = Trimmed(value);
    } else {
        line.kind = Line::Other;
    }
    return line;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// UTF-8 without control characters other than the tab and line ends: a settings file is text
// a player edits, and anything else is some other file.
bool IsText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        uint32_t code;
        size_t length = DecodeUtf8(text.data() + i, text.size() - i, code);
        if (length == 0 || code == 0x7F ||
            (code < 0x20 && code != '\t' && code != '\n' && code != '\r'))
            return false;
        i += length;
    }
    return true;
}

bool ReadYesNo(std::string_view value, bool& out) {
    std::string lower = Lower(value);
    if (lower == "yes" || lower == "on" || lower == "true") return out = true, true;
    if (lower == "no" || lower == "off" || lower == "false") return out = false, true;
    return false;
}

bool ReadInt(std::string_view text, int low, int high, int& out) {
    text = Trimmed(text);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= low && out <= high;
}

// "960 x 720" or "960x720".
bool ReadPair(std::string_view value, char separator, int low, int high, int& a, int& b) {
    size_t at = Lower(value).find(separator);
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

const char* const WindowNames[] = {"fullscreen", "size", "position", "scaling",
                                   "pause_when_unfocused"};

// What one line of a known section says, or a fault naming the line and the key.
std::string ReadSetting(const Line& line, const std::string& where, Settings& settings,
                        std::array<bool, PlayActionCount>& keysSeen,
                        std::array<bool, PlayActionCount>& buttonsSeen) {
    std::string name = Lower(line.name);
    if (line.section == "window") {
        Settings::Window& window = settings.window;
        if (name == "fullscreen" || name == "pause_when_unfocused") {
            bool& flag = name == "fullscreen" ? window.fullScreen : window.pauseOnFocusLoss;
            if (!ReadYesNo(line.value, flag)) return where + ": " + name + " is yes or no";
        } else if (name == "size") {
            if (Lower(line.value) == "default") {
                window.width = window.height = 0;
            } else if (!ReadPair(line.value, 'x', 64, 16384, window.width, window.height)) {
                return where + ": size is WIDTH x HEIGHT (64 to 16384 pixels each) or default";
            }
        } else if (name == "position") {
            window.placed = Lower(line.value) != "default";
            if (window.placed && !ReadPair(line.value, ',', -100000, 100000, window.x, window.y))
                return where + ": position is X, Y or default";
        } else if (name == "scaling") {
            std::string value = Lower(line.value);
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
    std::vector<std::string_view> items = SplitList(line.value);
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
            for (const char* reserved : ReservedKeys)
                if (FindKey(reserved) == key)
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

const KeyInfo& PcKeyFor(PlayAction action) {
    return *FindKey(PcKeyNames[static_cast<int>(action)]);
}

const char* PadButtonName(PadButton button) {
    return PadButtonNames[static_cast<int>(button)];
}

bool FindPadButton(std::string_view name, PadButton& button) {
    std::string lower = Lower(name);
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
    if (text.size() > MaxSettingsBytes) {
        reading.faults.push_back("the file is larger than " +
                                 std::to_string(MaxSettingsBytes / 1024) +
                                 " KiB, so it is not a settings file");
        return reading;
    }
    if (!IsText(text)) {
        reading.faults.push_back("the file is not text");
        return reading;
    }
    Settings settings = DefaultSettings();
    std::array<bool, PlayActionCount> keysSeen{}, buttonsSeen{};
    std::string section;
    std::vector<std::string_view> lines = Lines(text);
    for (size_t number = 1; number <= lines.size(); ++number) {
        std::string where = "line " + std::to_string(number);
        if (lines[number - 1].size() > MaxSettingsLineBytes) {
            reading.faults.push_back(where + ": longer than " +
                                     std::to_string(MaxSettingsLineBytes) + " characters");
            continue;
        }
        Line line = SplitLine(lines[number - 1]);
        if (line.kind == Line::Section) {
            section = line.section;
            if (section != "keys" && section != "pad" && section != "window")
                reading.faults.push_back(where + ": [" + section +
                                         "] is not a section (they are [keys], [pad] and "
                                         "[window])");
            continue;
        }
        if (line.kind == Line::Other)
            reading.faults.push_back(where + ": not a setting (NAME = VALUE)");
        if (line.kind != Line::Setting) continue;
        if (section != "keys" && section != "pad" && section != "window") {
            if (section.empty()) reading.faults.push_back(where + ": a setting before any section");
            continue;
        }
        line.section = section;
        std::string fault = ReadSetting(line, where, settings, keysSeen, buttonsSeen);
        if (!fault.empty()) reading.faults.push_back(fault);
    }
    if (reading.faults.empty()) {
        std::string fault = BindingFault(settings);
        if (!fault.empty()) reading.faults.push_back(fault);
    }
    if (reading.faults.empty()) reading.settings = settings;
    return reading;
}

std::string WriteSettings(const Settings& settings, std::string_view previous) {
    // The value of each name of each section, as the settings have it now.
    auto valueOf = [&](const std::string& section, const std::string& name) {
        PlayAction action = PlayAction::Left;
        if (section == "window") return WindowValue(settings.window, name);
        FindAction(name, action);
        auto index = static_cast<size_t>(action);
        return section == "keys" ? KeyList(settings.keys[index])
                                 : ButtonList(settings.buttons[index]);
    };
    auto namesOf = [](const std::string& section) {
        std::vector<std::string> names;
        if (section == "window") {
            names.assign(std::begin(WindowNames), std::end(WindowNames));
        } else {
            names.assign(std::begin(ActionNames), std::end(ActionNames));
        }
        return names;
    };
    auto known = [&](const std::string& section, std::string_view name) {
        std::vector<std::string> names = namesOf(section);
        return std::find(names.begin(), names.end(), Lower(name)) != names.end();
    };

    if (Trimmed(previous).empty())
        previous = "# QUIBBO's settings. QUIBBO writes this file when you change a setting in the "
                   "game;\n"
                   "# you may also edit it. Lines that start with # are comments and are kept.\n"
                   "\n"
                   "# The keys of a game: up to three for each action, by name (A to Z, 0 to 9, "
                   "Left,\n"
                   "# Right, Up, Down, Space, Enter, Tab, KP0 to KP9 for the keypad, F1 to F12 "
                   "...),\n"
                   "# in any case. A key bound away from its action no longer reaches the game "
                   "in play.\n"
                   "[keys]\n"
                   "\n"
                   "# A gamepad's buttons for the same actions: dpleft, dpright, dpup, dpdown, a, "
                   "b, x,\n"
                   "# y, back, start, leftshoulder, rightshoulder. The left stick follows the "
                   "d-pad.\n"
                   "[pad]\n"
                   "\n"
                   "# The window: fullscreen yes or no; size WIDTH x HEIGHT or default; position "
                   "X, Y or\n"
                   "# default; scaling sharp (whole steps) or smooth (fills the window); "
                   "pause_when_unfocused\n"
                   "# yes or no (a game pauses while another window has the keyboard).\n"
                   "[window]\n";

    std::string out;
    std::string section;
    std::map<std::string, std::vector<std::string>> written; // names each section holds
    std::vector<std::string> sectionsSeen;
    // Where a section's missing lines go: after its last setting, or after its heading, so
    // that the comments written above the next section stay with it.
    size_t insertAt = 0;
    auto addMissing = [&](const std::string& which) {
        if (which != "keys" && which != "pad" && which != "window") return;
        std::string lines;
        for (const std::string& name : namesOf(which))
            if (std::find(written[which].begin(), written[which].end(), name) ==
                written[which].end())
                lines += name + " = " + valueOf(which, name) + "\n";
        out.insert(insertAt, lines);
    };
    std::vector<std::string_view> lines = Lines(previous);
    for (std::string_view whole : lines) {
        Line line = SplitLine(whole);
        if (line.kind == Line::Section) {
            addMissing(section);
            section = line.section;
            sectionsSeen.push_back(section);
            out += std::string(whole) + "\n";
            insertAt = out.size();
            continue;
        } else if (line.kind == Line::Setting && known(section, line.name) &&
                   (section == "keys" || section == "pad" || section == "window")) {
            std::string name = Lower(line.name);
            written[section].push_back(name);
            std::string value = valueOf(section, name);
            if (value != line.value) {
                // Keep the line's own spelling of the name and its spacing up to the value.
                size_t equals = whole.find('=');
                size_t start = whole.find_first_not_of(" \t", equals + 1);
                std::string head(
                    whole.substr(0, start == std::string_view::npos ? equals + 1 : start));
                if (start == std::string_view::npos) head += " ";
                out += head + value + std::string(line.comment) +
                       (whole.ends_with('\r') ? "\r" : "") + "\n";
                insertAt = out.size();
                continue;
            }
            out += std::string(whole) + "\n";
            insertAt = out.size();
            continue;
        }
        out += std::string(whole) + "\n";
    }
    addMissing(section);
    for (const char* which : {"keys", "pad", "window"})
        if (std::find(sectionsSeen.begin(), sectionsSeen.end(), which) == sectionsSeen.end()) {
            out +=
                std::string(out.empty() || out.ends_with("\n\n") ? "" : "\n") + "[" + which + "]\n";
            insertAt = out.size();
            addMissing(which);
        }
    return out;
}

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
