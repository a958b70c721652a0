// Measures how long a game's window takes to answer a key: XTest presses Left or Right (in
// turn, so the piece stays in the middle) for 40 ms, and the X server's damage report on the
// window (and every window inside it) is the moment its picture changed.
//
// Each press waits for a small change of the window by itself (narrower than a quarter of the
// window: a piece that fell a row, not a screen or the counters beside a new piece still above
// the well), so that a piece is in sight, and then comes at a random moment 20 ms to 20 ms plus
// ten frames of 12.5714 ms later, so that its moment is uniform within the game's frame. The
// answer is the first damage after the press; a press without one within 200 ms is missed. The
// next press comes at least 100 ms after the answer, past the frames in which the game holds
// off a second move.
//
// Prints one line per press: "answer MS" or "missed", or "unseen" when the window showed no
// small change for 5 s; exit code 1 when the display, XTest or XDamage is missing.
// Usage: quibbo_bench_key_latency WINDOW PRESSES (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <sys/select.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

Display* TheDisplay = nullptr;
int DamageEventBase = 0;

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Damage on the window and everything inside it (some games draw into a child window).
void WatchDamage(Window window) {
    XDamageCreate(TheDisplay, window, XDamageReportRawRectangles);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(TheDisplay, window, &root, &parent, &children, &count) == 0) return;
    for (unsigned i = 0; i < count; ++i)
        WatchDamage(children[i]);
    if (children != nullptr) XFree(children);
}

// Waits until the deadline for the next damage report; returns its moment, or 0 at the
// deadline. Small: the damage was narrower than a quarter of the window.
long long NextDamage(long long deadline, bool* small = nullptr) {
    for (;;) {
        while (XPending(TheDisplay) > 0) {
            XEvent event{};
            XNextEvent(TheDisplay, &event);
            if (event.type != DamageEventBase + XDamageNotify) continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (small != nullptr) *small = damage.area.width * 4 < damage.geometry.width;
            return MonotonicNs();
        }
        long long now = MonotonicNs();
        if (now >= deadline) return 0;
        int fd = ConnectionNumber(TheDisplay);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        long long wait = deadline - now;
        timeval timeout{static_cast<time_t>(wait / 1000000000LL),
                        static_cast<suseconds_t>(wait % 1000000000LL / 1000)};
        select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
}

// Takes in every damage report there is by now; returns the moment of the last, or 0.
long long DrainDamage() {
    XSync(TheDisplay, False);
    long long last = 0;
    for (long long moment; (moment = NextDamage(MonotonicNs())) != 0;)
        last = moment;
    return last;
}

void Key(KeyCode code, bool down) {
    XTestFakeKeyEvent(TheDisplay, code, down ? True : False, CurrentTime);
    XFlush(TheDisplay);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quibbo_bench_key_latency WINDOW PRESSES\n");
        return 2;
    }
    Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    int presses = std::atoi(argv[2]);
    TheDisplay = XOpenDisplay(nullptr);
    if (TheDisplay == nullptr) {
        std::fprintf(stderr, "quibbo_bench_key_latency: cannot open the display\n");
        return 1;
    }
    int ignored = 0, major = 0, minor = 0;
    if (XTestQueryExtension(TheDisplay, &ignored, &ignored, &major, &minor) == 0 ||
        XDamageQueryExtension(TheDisplay, &DamageEventBase, &ignored) == 0) {
        std::fprintf(stderr, "quibbo_bench_key_latency: the display lacks XTest or XDamage\n");
        return 1;
    }
    WatchDamage(window);
    KeyCode keys[2] = {XKeysymToKeycode(TheDisplay, XK_Left),
                       XKeysymToKeycode(TheDisplay, XK_Right)};
    constexpr long long Ms = 1000000;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> delay(20 * Ms, 20 * Ms + 125714000);
    DrainDamage();
    for (int press = 0; press < presses; ++press) {
        // A small change of the window's own first: a piece in sight.
        long long changed = 0;
        long long giveUp = MonotonicNs() + 5000 * Ms;
        for (bool small = false; !small;) {
            changed = NextDamage(giveUp, &small);
            if (changed == 0) break;
        }
        if (changed == 0) {
            std::printf("unseen\n");
            continue;
        }
        long long at = changed + delay(random);
        while (MonotonicNs() < at)
            NextDamage(at);
        DrainDamage();
        KeyCode code = keys[press % 2];
        long long pressed = MonotonicNs();
        Key(code, true);
        long long answer = NextDamage(pressed + 40 * Ms);
        while (MonotonicNs() < pressed + 40 * Ms)
            NextDamage(pressed + 40 * Ms);
        Key(code, false);
        if (answer == 0) answer = NextDamage(pressed + 200 * Ms);
        if (answer != 0)
            std::printf("answer %.3f\n", static_cast<double>(answer - pressed) / Ms);
        else
            std::printf("missed\n");
        std::fflush(stdout);
        long long rest = MonotonicNs() + 100 * Ms;
        while (MonotonicNs() < rest)
            NextDamage(rest);
    }
    XCloseDisplay(TheDisplay);
    return 0;
}
