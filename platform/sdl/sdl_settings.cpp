#include "platform/sdl/sdl_settings.h"

#include "platform/host/limits.h"
#include "platform/os/os_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

std::string FilePath;
std::string Notice; // what the window is to say of the file's faults, until it has
Settings Read = DefaultSettings();
Settings InForce = DefaultSettings();

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The file's text, at most one byte past the reader's limit so that a larger file is seen as
// one; false when it is not there or cannot be opened.
bool ReadText(const fs::path& path, std::string& text) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.resize(MaxSettingsBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return true;
}

} // namespace

int LoadSettingsFile(const std::string& path) {
    FilePath = path;
    Read = InForce = DefaultSettings();
    std::error_code error;
    fs::path file = PathOf(path);
    if (!fs::exists(fs::symlink_status(file, error))) return 0;
    std::string text;
    if (!ReadText(file, text)) {
        std::fprintf(stderr,
                     "quibbo: %s: not a file that can be read; the default settings "
                     "apply\n",
                     path.c_str());
        Notice = path + " is not a file that can be read; the default settings apply.";
        return 1;
    }
    SettingsReading reading = ReadSettings(text);
    for (const std::string& fault : reading.faults)
        std::fprintf(stderr, "quibbo: %s: %s\n", path.c_str(), fault.c_str());
    if (reading.unreadable) {
        std::fprintf(stderr, "quibbo: the default settings apply until %s is mended\n",
                     path.c_str());
        Notice = path + ": " + reading.faults.front() + "; the default settings apply.";
    } else if (!reading.faults.empty()) {
        std::fprintf(stderr, "quibbo: %s: every other line applies; %s\n", path.c_str(),
                     reading.faults.size() == 1 ? "that line keeps its default"
                                                : "those lines keep their defaults");
        // The window says it once, on the picture, for a player who never sees standard error.
        Notice = path + ", " + reading.faults.front() + ": that line keeps its default.";
        if (reading.faults.size() > 1)
            Notice += " " + std::to_string(reading.faults.size() - 1) + " more " +
                      (reading.faults.size() == 2 ? "line is" : "lines are") +
                      " at fault too (see standard error).";
    }
    Read = InForce = reading.settings;
    return static_cast<int>(reading.faults.size());
}

std::string TakeSettingsNotice() {
    return std::exchange(Notice, std::string());
}

const Settings& CurrentSettings() {
    return InForce;
}

void ChangeSettings(const Settings& settings) {
    InForce = settings;
}

bool SaveChangedSettings(std::string& error) {
    if (InForce == Read || FilePath.empty()) return true;
    std::error_code code;
    fs::path file = PathOf(FilePath);
    // A settings file linked from elsewhere (a dotfiles folder) is read through the link, and
    // the save replaces its target, so the link stays a link.
    std::string previous;
    ReadText(file, previous);
    // A file that is no settings text at all is not QUIBBO's to overwrite; in one with faulty
    // lines those lines stay as written.
    if (!previous.empty() && ReadSettings(previous).unreadable) {
        error =
            FilePath + " is not a settings file, so the changed settings were not written into it";
        return false;
    }
    if (file.has_parent_path() && !fs::is_directory(file.parent_path(), code)) {
        fs::create_directories(file.parent_path(), code);
        if (code) {
            error = "cannot make the folder for " + FilePath + ": " + code.message();
            return false;
        }
        // The settings folder is the player's alone, as XDG asks of the folders it makes.
        fs::permissions(file.parent_path(), fs::perms::owner_all, code);
    }
    std::string text = WriteSettings(InForce, previous);
    // Saved as the best scores are: a fresh file of a name no file has, never one that stands
    // there already (a link planted beside the file is not written through).
    if (uint16_t failed =
            os::SaveWholeFile(FilePath.c_str(), text.data(), static_cast<uint32_t>(text.size()))) {
        error = "cannot write " + FilePath +
                (failed == ErrorDiskWrite      ? std::string(": the disk is full")
                 : failed == ErrorAccessDenied ? std::string(": access denied")
                 : failed == ErrorPathNotFound ? std::string(": its folder is not there")
                                               : " (error " + std::to_string(failed) + ")") +
                "; the settings file is as it was";
        return false;
    }
    Read = InForce;
    return true;
}

} // namespace platform::sdl

namespace platform::sdl {
namespace {

// What the screen calls an action.
const char* Title(int action) {
    return PlayActionTitle(static_cast<PlayAction>(action));
}

bool ScreenOpen = false;
bool PromptChanged = false;
int Step = 0;
Settings Draft;
std::string Prompt;
std::string PictureText;

std::string KeyNames(const std::vector<const KeyInfo*>& keys) {
    std::string names;
    for (const KeyInfo* key : keys)
        names += (names.empty() ? "" : ", ") + std::string(key->name);
    return names;
}

void AskForStep(const std::string& before) {
    PromptChanged = true;
    const auto& keys = Draft.keys[Step];
    std::string ask = before + "press the key for " + Title(Step);
    std::string now = keys.empty() ? std::string("it has none now")
                                   : "now " + KeyNames(keys) + "; Enter keeps it";
    Prompt = "QUIBBO settings: " + ask + " (" + now + ", Esc leaves)";
    PictureText =
        "QUIBBO settings\n" + ask + "\n(" + now + ")\nEsc leaves, keeping the keys chosen";
}

void CloseScreen() {
    PromptChanged = true;
    ScreenOpen = false;
    Prompt.clear();
    PictureText.clear();
}

// The keys chosen are in force and written to the file.
void KeepDraft() {
    InForce = Draft;
    CloseScreen();
    std::string error;
    if (!SaveChangedSettings(error))
        std::fprintf(stderr, "quibbo: your settings were not kept: %s\n", error.c_str());
}

} // namespace

bool SettingsScreenOpen() {
    return ScreenOpen;
}

bool OpensSettingsScreen(const KeyInfo* key) {
    return key != nullptr && key == FindKey("F1");
}

void OpenSettingsScreen() {
    ScreenOpen = true;
    Step = 0;
    Draft = InForce;
    AskForStep("");
}

void SettingsScreenKey(SettingsKey kind, const KeyInfo* key) {
    if (!ScreenOpen) return;
    if (kind == SettingsKey::Esc) {
        // The actions already chosen are kept. An action still to come that gave its last key
        // to one of them is asked for a key first.
        if (Step == 0) {
            CloseScreen();
            return;
        }
        for (int later = Step; later < PlayActionCount; ++later)
            if (Draft.keys[later].empty()) {
                Step = later;
                AskForStep(std::string(Title(Step)) + " needs a key: ");
                return;
            }
        KeepDraft();
        return;
    }
    if (kind == SettingsKey::Enter) {
        if (Draft.keys[Step].empty()) {
            AskForStep(std::string(Title(Step)) + " needs a key: ");
            return;
        }
    } else {
        Unbindable why = WhyUnbindable(key);
        if (why == Unbindable::Unnamed) {
            AskForStep("that key cannot be bound; ");
            return;
        }
        if (why == Unbindable::Pauses || OpensSettingsScreen(key)) {
            AskForStep(std::string(key->name) + " has a job of its own; ");
            return;
        }
        for (int earlier = 0; earlier < Step; ++earlier)
            for (const KeyInfo* taken : Draft.keys[earlier])
                if (taken == key) {
                    AskForStep(std::string(key->name) + " is already the key for " +
                               Title(earlier) + "; ");
                    return;
                }
        Draft.keys[Step] = {key};
        // The key leaves the actions still to come, which then ask for a key of their own.
        for (int later = Step + 1; later < PlayActionCount; ++later)
            std::erase(Draft.keys[later], key);
    }
    if (++Step < PlayActionCount) {
        AskForStep("");
        return;
    }
    KeepDraft();
}

const std::string& SettingsScreenPrompt() {
    return Prompt;
}

const std::string& SettingsScreenPicture() {
    return PictureText;
}

bool SettingsPromptChanged() {
    bool changed = PromptChanged;
    PromptChanged = false;
    return changed;
}

} // namespace platform::sdl
