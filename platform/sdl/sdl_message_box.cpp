// The message box after a failed file operation, shown from a child process with a time limit.
#include "platform/sdl/sdl_message_box.h"

#include "platform/run_error_text.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform::sdl {
namespace {

constexpr uint32_t LineWidth = 64;
char Message[2048];

void ShowMessage() {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "QUIBBO stopped", Message, nullptr);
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

void ShowRunErrorBox() {
    const RunErrorText* failure = LastRunError();
    if (failure == nullptr) return;
    char folder[1024];
    if (getcwd(folder, sizeof folder) == nullptr) std::snprintf(folder, sizeof folder, "?");
    char text[sizeof Message];
    std::snprintf(text, sizeof text, "%s\n\n%s\n\nQUIBBO's folder: %s", failure->report,
                  failure->advice, folder);
    WrapText(text, LineWidth, Message, sizeof Message);
    RunWithTimeLimit(ShowMessage, MessageBoxLimitMs);
}

} // namespace platform::sdl
