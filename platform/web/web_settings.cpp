/*
 * Holds the player's settings in memory and lets the page's script read and change them through C
 * functions. The text the page stores is parsed once into the settings in force, which the key
 * handling then consults at each key. A rebinding or a reset changes only the copy in memory; the
 * page has to fetch the settings text afterwards and store it for the change to last.
 */
#include "platform/web/web_settings.h"

#include "platform/host/keys.h"
#include "platform/host/limits.h"
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace platform::web {
namespace {

Settings InForce = DefaultSettings();
std::string Kept;   // the text the page keeps, as it was last given or written
// A single buffer serves these answers, so the page must copy one before it asks for the next.
std::string Answer; // the text the last call returned, alive until the next call
std::string Faults;

const char* Answered(std::string text) {
    Answer = std::move(text);
    return Answer.c_str();
}

} // namespace

void LoadWebSettings() {
    // With the closing 0, up to MaxSettingsBytes + 1 bytes fit, so a text over the limit still
    // arrives longer than the limit.
    std::vector<char> text(MaxSettingsBytes + 2);
    int32_t length = web_settings_text(text.data(), static_cast<int32_t>(text.size()));
    Kept.assign(text.data(), static_cast<size_t>(length < 0 ? 0 : length));
    SettingsReading reading = ReadSettings(Kept);
    InForce = reading.settings;
    Faults.clear();
    for (const std::string& fault : reading.faults)
        Faults += fault + "\n";
}

const Settings& WebSettings() {
    return InForce;
}

} // namespace platform::web

using platform::web::Answered;
using platform::web::InForce;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quibbo_settings_title(int action) {
    if (action < 0 || action >= platform::PlayActionCount) return Answered("");
    return platform::PlayActionTitle(static_cast<platform::PlayAction>(action));
}

EMSCRIPTEN_KEEPALIVE const char* quibbo_settings_keys(int action) {
    if (action < 0 || action >= platform::PlayActionCount) return Answered("");
    std::string names;
    for (const platform::KeyInfo* key : InForce.keys[action])
        names += (names.empty() ? "" : ", ") + std::string(key->name);
    return Answered(names);
}

EMSCRIPTEN_KEEPALIVE char* quibbo_settings_code() {
    // Static, so the address stays the same between the page's writing and the bind call that
    // reads it.
    static char code[platform::MaxKeyPositionBytes];
    return code;
}

EMSCRIPTEN_KEEPALIVE int quibbo_settings_code_capacity() {
    return platform::MaxKeyPositionBytes;
}

EMSCRIPTEN_KEEPALIVE const char* quibbo_settings_bind(int action) {
    const char* code = quibbo_settings_code();
    if (action < 0 || action >= platform::PlayActionCount) return Answered("no such action");
    const platform::KeyInfo* key = platform::KeyAtPosition(code);
    switch (platform::WhyUnbindable(key)) {
    case platform::Unbindable::Unnamed:
        return Answered("That key cannot be bound: choose another.");
    case platform::Unbindable::Pauses:
        return Answered(std::string(key->name) + " pauses the game: choose another key.");
    case platform::Unbindable::No:
        break;
    }
    // The change is tried on a copy, so a refused key leaves the old bindings in force.
    platform::Settings draft = InForce;
    // Replaces the whole list: an action on "A, Left" given D keeps D alone.
    draft.keys[action] = {key};
    std::string fault = platform::BindingFault(draft);
    if (!fault.empty()) return Answered(fault + ": choose another key.");
    InForce = draft;
    return Answered("");
}

EMSCRIPTEN_KEEPALIVE void quibbo_settings_reset() {
    platform::Settings draft = platform::DefaultSettings();
    // The window settings are no key bindings, so they outlast the reset.
    draft.window = InForce.window;
    InForce = draft;
}

EMSCRIPTEN_KEEPALIVE const char* quibbo_settings_text() {
    // The last text is the base of the new one, and the result becomes the base of the next.
    platform::web::Kept = platform::WriteSettings(InForce, platform::web::Kept);
    return Answered(platform::web::Kept);
}

EMSCRIPTEN_KEEPALIVE const char* quibbo_settings_faults() {
    return Answered(platform::web::Faults);
}
}
