// Stands in for a window manager that announces itself on the X server (the
// _NET_SUPPORTING_WM_CHECK window, as window managers set it) and does nothing else: it
// honours no request, so a window asked to go fullscreen keeps its size. It runs until
// its standard input closes, then takes the announcement back.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "announce_wm: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    Window own = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto* id = reinterpret_cast<const unsigned char*>(&own);
    XChangeProperty(display, own, check, XA_WINDOW, 32, PropModeReplace, id, 1);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace, id, 1);
    XSync(display, False);
    std::puts("announced");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    XDeleteProperty(display, root, check);
    XDestroyWindow(display, own);
    XCloseDisplay(display);
    return 0;
}
