// Watches an X display for the first window that a program shows, for the desktop benchmark's
// time to the first window. It says "ready" once it watches; then, when a top-level window is
// mapped, "mapped NS WINDOW" (NS on the monotonic clock), and when the middle row of that window
// first holds a pixel that is not black, "picture NS". Gives up after 20 seconds (exit code 1).
// Usage: quibbo_bench_window_watch (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// True when the window's middle row has a pixel other than black.
bool ShowsSomething(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0)
        return false;
    XImage* row = XGetImage(display, window, 0, attributes.height / 2,
                            static_cast<unsigned>(attributes.width), 1, AllPlanes, ZPixmap);
    if (row == nullptr) return false;
    bool something = false;
    for (int x = 0; x < attributes.width && !something; ++x)
        something = XGetPixel(row, x, 0) != 0;
    XDestroyImage(row);
    return something;
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "quibbo_bench_window_watch: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    long long giveUp = MonotonicNs() + 20000000000LL;
    Window shown = 0;
    while (shown == 0) {
        while (XPending(display) == 0) {
            if (MonotonicNs() > giveUp) return 1;
            usleep(200);
        }
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
            shown = event.xmap.window;
            std::printf("mapped %lld %lu\n", MonotonicNs(), static_cast<unsigned long>(shown));
            std::fflush(stdout);
        }
    }
    // A bad window (it closed again) must not end the watch with Xlib's message.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    while (!ShowsSomething(display, shown)) {
        if (MonotonicNs() > giveUp) return 1;
        usleep(1000);
    }
    std::printf("picture %lld\n", MonotonicNs());
    XCloseDisplay(display);
    return 0;
}
