// Test helper, header only: a small X client that finds a process's top-level window and asks it
// to close the way a window manager does (WM_DELETE_WINDOW), and reads its place on the screen
// and the screen's pixels.
// Link X11 (find_package(X11), X11::X11). Keys and clicks are better sent with xdotool.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

namespace camp::testing {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

class X11Client {
 public:
  X11Client() : display_(XOpenDisplay(nullptr)) {}
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;
  ~X11Client() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  // The top-level window whose _NET_WM_PID is pid, if any.
  std::optional<Window> windowOf(long pid) {
    Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pidAtom == None) return std::nullopt;
    Window root = DefaultRootWindow(display_);
    Window rootRet = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display_, root, &rootRet, &parent, &children, &count)) return std::nullopt;
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                             &after, &data) == Success &&
          data) {
        if (items == 1 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid)
          found = children[i];
        XFree(data);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // Where the window is on the screen and whether it is shown.
  ScreenRect rectOf(Window w) {
    XWindowAttributes attrs;
    ScreenRect r;
    if (!XGetWindowAttributes(display_, w, &attrs)) return r;
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &r.x, &r.y, &child);
    r.width = attrs.width;
    r.height = attrs.height;
    r.viewable = attrs.map_state == IsViewable;
    return r;
  }

  // The colour shown on the screen at (x, y), as 0xRRGGBB: what a person sees, not what a
  // context holds.
  unsigned long screenPixel(int x, int y) {
    XImage* img = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    unsigned long p = XGetPixel(img, 0, 0) & 0xffffffUL;
    XDestroyImage(img);
    return p;
  }

  // Sends the close request a window manager sends when the user clicks the close button.
  void requestClose(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &ev);
    XFlush(display_);
  }

 private:
  Display* display_;
};

}  // namespace camp::testing
