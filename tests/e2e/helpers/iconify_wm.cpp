// A window manager reduced to what minimising and restoring a window needs: it maps the
// windows that ask to be mapped (and gives them the focus), honours their size and place
// requests, unmaps a window that asks to be iconified (XIconifyWindow, as xdotool
// windowminimize sends it) and maps, raises and focuses one again that a client asks to
// activate (_NET_ACTIVE_WINDOW, as xdotool windowactivate sends it). It announces itself
// as window managers do (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED) and keeps
// _NET_ACTIVE_WINDOW and each window's WM_STATE up to date. Prints "ready" once it manages
// the display; runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

bool otherManager = false;

int onStartError(Display*, XErrorEvent*) {
    otherManager = true;  // SubstructureRedirect is taken
    return 0;
}

int ignoreError(Display*, XErrorEvent*) { return 0; }  // a window gone in the meantime

struct Atoms {
    Atom wmState, wmChangeState, netActive, netSupported, netCheck;
};

void setWmState(Display* d, const Atoms& a, Window w, long state) {
    const long data[2] = {state, 0};
    XChangeProperty(d, w, a.wmState, a.wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data), 2);
}

void setActive(Display* d, const Atoms& a, Window root, Window w) {
    XChangeProperty(d, root, a.netActive, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&w),
                    1);
}

void focus(Display* d, const Atoms& a, Window root, Window w) {
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    setActive(d, a, root, w);
}

// Maps and raises `w`; it takes the focus once it is mapped (at once when it already is).
void show(Display* d, const Atoms& a, Window root, Window w) {
    XMapRaised(d, w);
    setWmState(d, a, w, NormalState);
    XWindowAttributes attrs{};
    if (XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable) focus(d, a, root, w);
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "iconify_wm: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XSetErrorHandler(onStartError);
    XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    if (otherManager) {
        std::fprintf(stderr, "iconify_wm: another window manager runs\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);

    const Atoms a{XInternAtom(d, "WM_STATE", False), XInternAtom(d, "WM_CHANGE_STATE", False),
                  XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XInternAtom(d, "_NET_SUPPORTED", False),
                  XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False)};
    Window own = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(d, own, a.netCheck, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&own), 1);
    XChangeProperty(d, root, a.netCheck, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&own), 1);
    const Atom supported[] = {a.netActive};
    XChangeProperty(d, root, a.netSupported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported), 1);
    setActive(d, a, root, None);
    XSync(d, False);
    std::puts("ready");
    std::fflush(stdout);

    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case MapRequest:
            show(d, a, root, e.xmaprequest.window);
            break;
        case MapNotify:
            if (!e.xmap.override_redirect && e.xmap.event == root) focus(d, a, root, e.xmap.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowChanges c{};
            c.x = r.x;
            c.y = r.y;
            c.width = r.width;
            c.height = r.height;
            c.border_width = r.border_width;
            c.sibling = r.above;
            c.stack_mode = r.detail;
            XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
            break;
        }
        case ClientMessage: {
            const XClientMessageEvent& m = e.xclient;
            if (m.message_type == a.wmChangeState && m.data.l[0] == IconicState) {
                XUnmapWindow(d, m.window);
                setWmState(d, a, m.window, IconicState);
                setActive(d, a, root, None);
            } else if (m.message_type == a.netActive) {
                show(d, a, root, m.window);
            }
            break;
        }
        default:
            break;
        }
        XFlush(d);
    }
}
