// DrawText over arbitrary bytes with a font of glyphs of every allowed shape, placed anywhere
// on the page; the UTF-8 to code page 437 conversion; the key-script and recording readers; the
// settings text read, written back and read again.
#include "fuzz_support.h"

#include "graphics/font.h"
#include "graphics/pages.h"
#include "platform/headless/script.h"
#include "platform/host/cp437.h"
#include "platform/host/recording.h"
#include "platform/host/settings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(FUZZ_DRAWTEXT)
    static bool ready = false;
    if (!ready) {
        platform::headless::Reset();
        InitDrawing();
        AllocateSecPage();
        // Glyphs of many sizes, up to a whole slot, so long texts run off the page's right edge.
        for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
            FontGlyphs[n].width = static_cast<uint16_t>(1 + n % 10);
            FontGlyphs[n].height = static_cast<uint16_t>(100 / FontGlyphs[n].width);
            for (int i = 0; i < 100; ++i)
                FontGlyphs[n].pixels[i] = static_cast<uint8_t>(n + i);
        }
        ready = true;
    }
    if (size < 4) return 0;
    uint16_t x = static_cast<uint16_t>(data[0] | data[1] << 8);
    uint16_t y = static_cast<uint16_t>(data[2] | data[3] << 8);
    DrawTarget = (x & 1) ? SecPage : ScreenPage;
    size_t length = size - 4 > 255 ? 255 : size - 4;
    DrawText(x % 320, y % 191, data + 4, static_cast<uint8_t>(length));
#elif defined(FUZZ_CP437)
    uint8_t out[512];
    size_t written =
        platform::Utf8ToCp437(reinterpret_cast<const char*>(data), size, out, sizeof out);
    if (written > sizeof out || written > size) std::abort();
    // Whatever came out converts back to UTF-8 and again to the same bytes.
    char utf8[512 * 3];
    size_t back = 0;
    for (size_t i = 0; i < written; ++i)
        back += platform::Cp437ToUtf8(out[i], utf8 + back);
    uint8_t again[512];
    size_t rewritten = platform::Utf8ToCp437(utf8, back, again, sizeof again);
    if (rewritten != written) std::abort();
    for (size_t i = 0; i < written; ++i)
        if (again[i] != out[i]) std::abort();
#elif defined(FUZZ_SCRIPT)
    // The key-script parser takes any bytes: it schedules a whole script or reports a line,
    // and a failed script leaves the queue as it was.
    platform::headless::Reset();
    platform::headless::ScriptError error{};
    uint32_t room = platform::headless::EventRoom();
    bool read =
        platform::headless::ScheduleKeyScript(reinterpret_cast<const char*>(data), size, error);
    if (!read && platform::headless::EventRoom() != room) std::abort();
    if (!read && (error.line == 0 || error.reason[0] == 0)) std::abort();
    if (!read && std::memchr(error.reason, 0, sizeof error.reason) == nullptr) std::abort();
#elif defined(FUZZ_RECORDING)
    // A recording's reader takes any bytes: a whole recording, or a line at fault and why.
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    bool read = platform::ParseRecording(reinterpret_cast<const char*>(data), size, recording, line,
                                         reason);
    if (!read && (line == 0 || reason.empty())) std::abort();
    for (size_t i = 1; read && i < recording.inputs.size(); ++i)
        if (recording.inputs[i].at < recording.inputs[i - 1].at) std::abort();
#elif defined(FUZZ_SETTINGS)
    // Read, written back over itself, read again: the same settings; a text without faults
    // gets none, stays as written the second time, and a change written into it reads back as
    // that change, nothing set twice. (A faulty text may show more faults once its first is
    // mended: the reader stops at a file that is not text.)
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::SettingsReading first = platform::ReadSettings(text);
    std::string written = platform::WriteSettings(first.settings, text);
    platform::SettingsReading again = platform::ReadSettings(written);
    if (!(again.settings == first.settings)) std::abort();
    if (first.faults.empty()) {
        if (!again.faults.empty()) std::abort();
        if (platform::WriteSettings(first.settings, written) != written) std::abort();
        // Two actions trade their keys and buttons, which keeps the binding whole.
        platform::Settings changed = first.settings;
        int one = size > 0 ? data[0] % platform::PlayActionCount : 0;
        int other = (one + 1 + (size > 1 ? data[1] % (platform::PlayActionCount - 1) : 0)) %
                    platform::PlayActionCount;
        std::swap(changed.keys[one], changed.keys[other]);
        std::swap(changed.buttons[one], changed.buttons[other]);
        changed.window.fullScreen = !changed.window.fullScreen;
        platform::SettingsReading back =
            platform::ReadSettings(platform::WriteSettings(changed, text));
        if (!back.faults.empty() || !(back.settings == changed)) std::abort();
    }
#else
#error "choose FUZZ_DRAWTEXT, FUZZ_CP437, FUZZ_SCRIPT, FUZZ_RECORDING or FUZZ_SETTINGS"
#endif
    return 0;
}
