/*
 * Turns the text of the settings file into key bindings, pad buttons and window values, and turns
 * them back into text. Reading tries each line on a copy of what was read so far and keeps the
 * copy only if the line has no fault; after the last line, actions that no line set give up the
 * keys and buttons that lines gave to others. Writing reads the previous text again first, to know
 * which lines were faulty and what value stood in for each. Reader and writer share one layout and
 * the same name tables, which are indexed by the enums' values, so tables and enums must change
 * together.
 */
#include "platform/host/settings.h"

#include "platform/host/pause_keys.h"
#include "platform/host/settings_text.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace platform {

namespace {

// Also the setting names in [keys] and [pad]. FindAction turns an index here straight into a
// PlayAction, and it compares with a lowered name, so these must stay in the enum's order and in
// lower case.
const char* const ActionNames[PlayActionCount] = {"left", "right", "turn", "drop", "end"};
const char* const ActionTitles[PlayActionCount] = {"Move left", "Move right", "Turn", "Drop faster",
                                                   "End the game"};
// Each of these must be a name FindKey knows, because PcKeyFor dereferences the answer without a
// test.
const char* const PcKeyNames[PlayActionCount] = {"Left", "Right", "Up", "Down", "Esc"};
// Indexed by PadButton and compared with lowered text, so the enum's order and lower case matter
// here too.
const char* const PadButtonNames[PadButtonCount] = {
    "dpleft", "dpright", "dpup",         "dpdown",       "a", "b", "x", "y",
    "back",   "start",   "leftshoulder", "rightshoulder"};

// On an unknown name the result is false and action is left as it was.
bool FindAction(std::string_view name, PlayAction& action) {
    std::string lower = LowerCase(name);
    for (int i = 0; i < PlayActionCount; ++i)
        if (lower == ActionNames[i]) {
            action = static_cast<PlayAction>(i);
            return true;
        }
    return false;
}

// A word that is neither yes nor no leaves out unchanged; the comma in the returns sets out and
// then gives true.
bool ReadYesNo(std::string_view value, bool& out) {
    std::string lower = LowerCase(value);
    if (lower == "yes" || lower == "on" || lower == "true") return out = true, true;
    if (lower == "no" || lower == "off" || lower == "false") return out = false, true;
    return false;
}

// The whole trimmed text must be one number: "12px" fails because the parse stops before the end.
// The range is tested after out is written, so a refused 20000 for a limit of 16384 is already in
// out; a caller must be ready to throw the value away.
bool ReadInt(std::string_view text, int low, int high, int& out) {
    text = TrimBlanks(text);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= low && out <= high;
}

// "960 x 720" or "960x720".
bool ReadPair(std::string_view value, char separator, int low, int high, int& a, int& b) {
    // Searching the lowered text lets "960 X 720" split like "960 x 720", into "960 " and " 720",
    // whose blanks ReadInt trims. Only the first separator splits, so "1,2,3" fails on its second
    // half, "2,3".
    size_t at = LowerCase(value).find(separator);
    return at != std::string_view::npos && ReadInt(value.substr(0, at), low, high, a) &&
           ReadInt(value.substr(at + 1), low, high, b);
}

// The separator goes before every name but the first: the default keys for left give "Left, KP4".
std::string KeyList(const std::vector<const KeyInfo*>& keys) {
    std::string text;
    for (const KeyInfo* key : keys)
        text += (text.empty() ? "" : ", ") + std::string(key->name);
    return text;
}

// No buttons gives an empty text. That is a proper value for [pad], where an action may have none.
std::string ButtonList(const std::vector<PadButton>& buttons) {
    std::string text;
    for (PadButton button : buttons)
        text += (text.empty() ? "" : ", ") + std::string(PadButtonName(button));
    return text;
}

// Answers for the names in WindowNames; the last return takes whatever name is left, so a new
// setting needs its own line above it.
std::string WindowValue(const Settings::Window& window, const std::string& name) {
    if (name == "fullscreen") return window.fullScreen ? "yes" : "no";
    // A width of 0 stands for the default size, while the position has a flag of its own, since 0,
    // 0 is a real place for a window.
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

// A name added here also needs a branch in ReadSetting and a line in WindowValue.
const char* const WindowNames[] = {"fullscreen", "size", "position", "scaling",
                                   "pause_when_unfocused"};

// The sections in the order a fresh file has them, each with its settings.
const SettingsLayout& Layout() {
    // Built at the first call; later calls give the same object, so the reference stays good.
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

// The settings read so far, with the line that set each action's keys and buttons (0: none
// did, so they are the defaults).
struct Reading {
    // Starting from the defaults gives a value to every setting the file does not mention.
    Settings settings = DefaultSettings();
    // These numbers tell SettleDefaults which actions the player set and which it may trim,
    // besides naming the earlier line in a fault.
    std::array<size_t, PlayActionCount> keysLine{}, buttonsLine{};
};

// What one line of a known section says, into reading, or a fault naming the line and the key.
std::string ReadSetting(const SettingsLine& line, const std::string& where, Reading& reading) {
    // Changes reading as it goes, even when it then returns a fault, so it must be given a copy
    // that can be dropped.
    Settings& settings = reading.settings;
    std::string name = LowerCase(line.name);
    if (line.section == "window") {
        Settings::Window& window = settings.window;
        if (name == "fullscreen" || name == "pause_when_unfocused") {
            // The reference picks the field, so both yes-or-no settings share one parse and one
            // fault.
            bool& flag = name == "fullscreen" ? window.fullScreen : window.pauseOnFocusLoss;
            if (!ReadYesNo(line.value, flag)) return where + ": " + name + " is yes or no";
        } else if (name == "size") {
            if (LowerCase(line.value) == "default") {
                // Zero sides are what WindowValue writes as "default" again.
                window.width = window.height = 0;
            } else if (!ReadPair(line.value, 'x', MinWindowSide, MaxWindowSide, window.width,
                                 window.height)) {
                return where + ": size is WIDTH x HEIGHT (" + std::to_string(MinWindowSide) +
                       " to " + std::to_string(MaxWindowSide) + " pixels each) or default";
            }
        } else if (name == "position") {
            // Set before the numbers are parsed; if they are refused, the flag goes with the
            // dropped copy.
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
        // No line number is noted for window settings, so the check for a second line further down
        // covers only actions.
        return {};
    }
    PlayAction action;
    if (!FindAction(line.name, action))
        return where + ": \"" + std::string(line.name) +
               "\" is not an action (the actions are left, right, turn, drop and end)";
    auto index = static_cast<size_t>(action);
    std::vector<std::string_view> items = SettingsList(line.value);
    bool keys = line.section == "keys";
    if (items.size() > MaxBindingsPerAction)
        return where + ", " + name + ": at most three " + (keys ? "keys" : "buttons") +
               " an action";
    std::array<size_t, PlayActionCount>& setBy = keys ? reading.keysLine : reading.buttonsLine;
    // The earlier line stands and the later one is at fault, even if both say the same.
    if (setBy[index] != 0)
        return where + ": " + name + " is set twice in [" + line.section + "] (first on line " +
               std::to_string(setBy[index]) + ")";
    // The action of an earlier line that already has this key or button, if any.
    auto takenBy = [&](auto has) -> std::string {
        // Only actions set by a line are asked, not those still at their defaults. So "left =
        // Right" passes here although right has that key by default; SettleDefaults then takes it
        // away and right keeps KP6.
        for (int other = 0; other < PlayActionCount; ++other)
            if (static_cast<size_t>(other) != index && setBy[other] != 0 && has(other))
                return std::string(" is already the ") + (keys ? "key" : "button") + " for " +
                       ActionNames[other] + " (line " + std::to_string(setBy[other]) + ")";
        return {};
    };
    if (keys) {
        // An action must keep a key, or it could not be played from the keyboard; the pad branch
        // has no such test.
        if (items.empty()) return where + ", " + name + ": give it at least one key";
        std::vector<const KeyInfo*> found;
        for (std::string_view item : items) {
            // FindKey wants a zero-ended string, which a view into the line does not promise,
            // hence the copy.
            const KeyInfo* key = FindKey(std::string(item).c_str());
            if (item.empty() || key == nullptr)
                return where + ", " + name + ": \"" + std::string(item) +
                       "\" is not a key QUIBBO knows";
            if (WhyUnbindable(key) == Unbindable::Pauses)
                return where + ", " + name + ": " + key->name +
                       " pauses the game and cannot be bound";
            // Compares the keys found, not their spelling, so two spellings of one key count as
            // the same.
            if (std::find(found.begin(), found.end(), key) != found.end())
                return where + ", " + name + ": " + key->name + " is named twice";
            std::string taken = takenBy([&](int other) {
                const auto& theirs = settings.keys[other];
                return std::find(theirs.begin(), theirs.end(), key) != theirs.end();
            });
            if (!taken.empty()) return where + ", " + name + ": " + key->name + taken;
            found.push_back(key);
        }
        // Replaces the action's list, defaults included: "left = A" leaves A as its only key.
        settings.keys[index] = found;
    } else {
        std::vector<PadButton> found;
        for (std::string_view item : items) {
            PadButton button;
            if (!FindPadButton(item, button))
                return where + ", " + name + ": \"" + std::string(item) +
                       "\" is not a pad button (dpleft, dpright, dpup, dpdown, a, b, x, y, "
                       "back, start, leftshoulder, rightshoulder)";
            if (std::find(found.begin(), found.end(), button) != found.end())
                return where + ", " + name + ": " + PadButtonName(button) + " is named twice";
            std::string taken = takenBy([&](int other) {
                const auto& theirs = settings.buttons[other];
                return std::find(theirs.begin(), theirs.end(), button) != theirs.end();
            });
            if (!taken.empty()) return where + ", " + name + ": " + PadButtonName(button) + taken;
            found.push_back(button);
        }
        settings.buttons[index] = found;
    }
    // Noted last, so a line that failed above never counts as the one that set the action.
    setBy[index] = line.number;
    return {};
}

// The actions the file left at their defaults give up the keys and buttons that its lines gave
// to others, as the settings screen takes a key from the actions still to come. An action that
// would be left without a key keeps its own, and the line that took the last of them is the
// faulty one: it keeps its default instead.
void SettleDefaults(Reading& reading, std::vector<SettingsFault>& faults) {
    const Settings defaults = DefaultSettings();
    Settings& settings = reading.settings;
    // Each new round follows a fault that cleared one entry of keysLine, and nothing here sets
    // one, so there are at most as many extra rounds as there are actions.
    for (bool settled = false; !settled;) {
        settled = true;
        for (int action = 0; action < PlayActionCount && settled; ++action) {
            if (reading.keysLine[action] != 0) continue;
            // Starts from the defaults in each round, not from the last result, so a key given
            // back by a refused line returns to its action.
            std::vector<const KeyInfo*> left = defaults.keys[action];
            // Ends as the last action, in the enum's order, that took one of these keys. With
            // "right = Left" and "turn = KP4", left loses both of its keys and turn is the taker:
            // its line is refused, turn goes back to its defaults and left keeps KP4.
            int taker = -1;
            for (int other = 0; other < PlayActionCount; ++other)
                if (reading.keysLine[other] != 0)
                    for (const KeyInfo* key : settings.keys[other])
                        if (std::erase(left, key) != 0) taker = other;
            if (!left.empty() || taker < 0) {
                settings.keys[action] = left;
                continue;
            }
            size_t line = reading.keysLine[taker];
            faults.push_back({line,
                              "line " + std::to_string(line) + ", " + ActionNames[taker] +
                                  ": takes every key of " + ActionNames[action] +
                                  ", which would have none",
                              "keys", ActionNames[taker]});
            settings.keys[taker] = defaults.keys[taker];
            // From now on the taker counts as not set by the file, so the next round trims its
            // defaults like those of the others.
            reading.keysLine[taker] = 0;
            // Ends the inner loop through its condition and starts over, because actions already
            // settled had given way to the keys just withdrawn.
            settled = false;
        }
    }
    // An action may be left without buttons, so nothing is refused and one pass is enough. If a
    // line gives DpadUp to left, turn keeps South.
    for (int action = 0; action < PlayActionCount; ++action) {
        if (reading.buttonsLine[action] != 0) continue;
        settings.buttons[action] = defaults.buttons[action];
        for (int other = 0; other < PlayActionCount; ++other)
            if (reading.buttonsLine[other] != 0)
                for (PadButton button : settings.buttons[other])
                    std::erase(settings.buttons[action], button);
    }
}

// The value a setting has in the text's own words, as the writer writes it.
std::string ValueOf(const Settings& settings, const std::string& section, const std::string& name) {
    if (section == "window") return WindowValue(settings.window, name);
    // Only a starting value: the names come from the layout, so FindAction finds them and
    // overwrites it.
    PlayAction action = PlayAction::Left;
    FindAction(name, action);
    auto index = static_cast<size_t>(action);
    return section == "keys" ? KeyList(settings.keys[index]) : ButtonList(settings.buttons[index]);
}

} // namespace

const char* PlayActionName(PlayAction action) {
    return ActionNames[static_cast<int>(action)];
}

const char* PlayActionTitle(PlayAction action) {
    return ActionTitles[static_cast<int>(action)];
}

// The null and nameless cases come first, since PausesPlay is handed the key itself. A key without
// a name could not be written to the file, where keys stand by name.
Unbindable WhyUnbindable(const KeyInfo* key) {
    if (key == nullptr || key->name == nullptr) return Unbindable::Unnamed;
    return PausesPlay(*key) ? Unbindable::Pauses : Unbindable::No;
}

// Goes by the fixed table and not by the player's bindings.
const KeyInfo& PcKeyFor(PlayAction action) {
    return *FindKey(PcKeyNames[static_cast<int>(action)]);
}

const char* PadButtonName(PadButton button) {
    return PadButtonNames[static_cast<int>(button)];
}

// Like FindAction, it leaves button alone when the name is unknown.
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
    // Two places for each action in the enum's order; nullptr fills the unused one and is skipped
    // below. The names must be known to FindKey, as its answers are stored untested and KeyList
    // reads their names.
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

// Gives the first fault met in the order of the actions, or an empty text when the bindings can
// stand. Unlike ReadSetting it asks all the actions, whether or not a line of the file set them.
std::string BindingFault(const Settings& settings) {
    std::map<const KeyInfo*, int> keyOwner;
    std::map<PadButton, int> buttonOwner;
    for (int i = 0; i < PlayActionCount; ++i) {
        if (settings.keys[i].empty())
            return std::string(ActionNames[i]) + " has no key: give it at least one";
        for (const KeyInfo* key : settings.keys[i]) {
            // emplace leaves an entry that is already there, so at->second is the first action
            // that had the key. With Up under both turn and drop, drop's turn finds the entry for
            // turn and the fault names both. The same key twice within one action passes.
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
    Reading reading;
    std::vector<SettingsFault> faults =
        ReadSettingsLines(text, Layout(), [&](const SettingsLine& line, const std::string& where) {
            // A line counts whole or not at all: a faulty one leaves its setting as it was.
            Reading tried = reading;
            // A line can fail halfway: in "960 x 20" the width is stored before the height is
            // refused. That happens only in the copy, so the setting keeps its former value.
            std::string fault = ReadSetting(line, where, tried);
            if (fault.empty()) reading = tried;
            return fault;
        });
    // Has to wait for the last line, since any line may still set an action or take a key from
    // one.
    SettleDefaults(reading, faults);
    // SettleDefaults adds its faults at the end, whatever their lines; this puts them among the
    // others, and faults of one line keep the order they were found in.
    std::stable_sort(
        faults.begin(), faults.end(),
        [](const SettingsFault& a, const SettingsFault& b) { return a.line < b.line; });
    SettingsReading result{reading.settings, {}, {}, false};
    for (const SettingsFault& fault : faults) {
        result.faults.push_back(fault.text);
        if (fault.line == 0)
            result.unreadable = true;
        else
            result.lineFaults.push_back(fault);
    }
    // An unreadable text counts for nothing, even where some of its lines were read without a
    // fault.
    if (result.unreadable) result.settings = DefaultSettings();
    return result;
}

std::string WriteSettings(const Settings& settings, std::string_view previous) {
    // The faulty lines stay as the player wrote them, each standing for the value read for it.
    SettingsReading before = ReadSettings(previous);
    // For each faulty line, the value that held in its place after the whole reading. If the fault
    // names turn in [keys] and no line took its default keys, the entry is "Up, KP8". A fault
    // without a section names no setting to look up, so its entry is empty.
    std::map<size_t, std::string> kept;
    for (const SettingsFault& fault : before.lineFaults)
        kept[fault.line] = fault.section.empty()
                               ? std::string()
                               : ValueOf(before.settings, fault.section, fault.name);
    return WriteSettingsLines(
        previous, FreshText, Layout(),
        [&](const std::string& section, const std::string& name) {
            // The values come from the settings being saved; those read from the previous text
            // serve only for the faulty lines.
            return ValueOf(settings, section, name);
        },
        kept);
}

} // namespace platform
