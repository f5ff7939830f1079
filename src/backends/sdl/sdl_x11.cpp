// The X server's side of a window, through Xlib. Kept apart: the X headers' macros
// (None, Bool, Status, ...) stay in this file.
#include "backends/sdl/sdl_x11.h"

#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace backends::sdl {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or 0.
Window checkWindowOf(Display* display, Window owner, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

}  // namespace
#endif

bool onX11WithoutWindowManager(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager names a window of its own on the root window, and that window
    // names itself. A name left behind by one that has ended points at no window: the
    // error that would give is ignored.
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreXError);
    const Window named = checkWindowOf(display, DefaultRootWindow(display), check);
    const bool running = named != 0 && checkWindowOf(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return !running;
#else
    (void)window;
    return false;
#endif
}

bool queueLeftButtonRelease(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    XEvent e{};
    XButtonEvent& b = e.xbutton;
    b.type = ButtonRelease;
    b.send_event = True;
    b.display = info.info.x11.display;
    b.window = info.info.x11.window;
    b.root = DefaultRootWindow(b.display);
    b.time = CurrentTime;
    b.x = x;
    b.y = y;
    b.state = Button1Mask;
    b.button = Button1;
    b.same_screen = True;
    XPutBackEvent(b.display, &e);
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace backends::sdl
