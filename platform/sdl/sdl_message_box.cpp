// The message box after a failed file operation, shown from a child process with a time limit.
#include "platform/sdl/sdl_message_box.h"

#include "platform/host/run_error_text.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace platform::sdl {
namespace {

constexpr uint32_t LineWidth = 64;
char Message[16384];
const char* Title = "QUIBBO stopped";

void ShowMessage() {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title, Message, nullptr);
}

} // namespace

void WrapText(const char* text, uint32_t width, char* out, uint32_t size) {
    if (size == 0) return;
    uint32_t used = 0;
    uint32_t lineStart = 0; // where the current line begins in out
    uint32_t lastBlank = 0; // the last blank of the current line in out, 0 for none yet
    bool blankSeen = false;
    for (const char* c = text; *c != 0 && used + 1 < size; ++c) {
        out[used] = *c;
        if (*c == '\n') {
            lineStart = used + 1;
            blankSeen = false;
        } else if (*c == ' ') {
            lastBlank = used;
            blankSeen = true;
        }
        ++used;
        if (used - lineStart > width && blankSeen) {
            out[lastBlank] = '\n';
            lineStart = lastBlank + 1;
            blankSeen = false;
            for (uint32_t i = lineStart; i < used; ++i)
                if (out[i] == ' ') {
                    lastBlank = i;
                    blankSeen = true;
                }
        }
    }
    out[used] = 0;
}

#if defined(_WIN32)
// Windows has no fork: the box runs on a thread of its own, and one still open at the limit is
// left to end with the program, which ends right after.
bool RunWithTimeLimit(void (*show)(), uint32_t limitMs) {
    static std::atomic<bool> shown;
    shown = false;
    static void (*shownBox)() = nullptr;
    shownBox = show;
    std::thread box([] {
        shownBox();
        shown = true;
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!shown && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (shown) {
        box.join();
        return true;
    }
    box.detach();
    return false;
}
#else
bool RunWithTimeLimit(void (*show)(), uint32_t limitMs) {
    std::fflush(nullptr); // nothing buffered is written twice
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // A group of its own, so that whatever SDL starts for the box ends with it.
        setpgid(0, 0);
        show();
        _exit(0);
    }
    setpgid(child, child);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return true;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}
#endif

void ShowMessageBox(const char* title, const char* text) {
    Title = title;
    WrapText(text, LineWidth, Message, sizeof Message);
    RunWithTimeLimit(ShowMessage, MessageBoxLimitMs);
    Title = "QUIBBO stopped";
}

void ShowRunErrorBox() {
    const RunErrorText* failure = LastRunError();
    if (failure == nullptr) return;
    // The folder of the file that failed, where the player must look; the report line names
    // the whole path.
    char text[sizeof Message];
    std::snprintf(text, sizeof text, "%s\n\n%s\n\nThe file's folder: %s", failure->report,
                  failure->advice, failure->folder);
    WrapText(text, LineWidth, Message, sizeof Message);
    RunWithTimeLimit(ShowMessage, MessageBoxLimitMs);
}

} // namespace platform::sdl
