// Waits for a shown top-level X window with exactly this title and prints its id (decimal, as
// xdotool takes it). Used by the desktop smoke test for SDL's message box, whose UTF-8 title
// xdotool's search does not match.
//
// Usage: quibbo_find_window TITLE SECONDS. Exit code 0 when found, 1 when not in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The window's title: _NET_WM_NAME where it has one, else WM_NAME.
std::string TitleOf(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    std::string title;
    for (Atom property : {netName, static_cast<Atom>(XA_WM_NAME)}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &value) == Success &&
            value != nullptr) {
            if (format == 8 && (type == utf8 || type == XA_STRING || property == XA_WM_NAME))
                title.assign(reinterpret_cast<char*>(value), count);
            XFree(value);
        }
        if (!title.empty()) break;
    }
    return title;
}

bool Shown(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    do {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                if (TitleOf(display, children[i]) == argv[1] && Shown(display, children[i])) {
                    std::printf("%lu\n", static_cast<unsigned long>(children[i]));
                    XFree(children);
                    XCloseDisplay(display);
                    return 0;
                }
            }
            if (children != nullptr) XFree(children);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    XCloseDisplay(display);
    return 1;
}
