/*
 * Moves and observes the X input focus, with a connection that closes when each call returns.
 * Focusing goes through the root's children, matches them by _NET_WM_PID and picks one by area;
 * waiting polls the focus and climbs the window tree until a window matches. Requests on windows
 * that have vanished report failure, and both searches treat that as no match.
 */
#include "tests/e2e/support/x_focus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's own name for int, which would hide base::Status below.
#undef Status

#include <memory>
#include <thread>

#include "tests/e2e/support/x_display.h"

namespace tovik::e2e {
namespace {

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

base::Result<DisplayPtr> open_display() {
  DisplayPtr display(open_test_display());
  if (!display) return base::err("cannot open the X display");
  return display;
}

std::optional<long> window_pid(Display* display, Window window) {
  // With only-if-exists set, None means that no client has created the atom yet, so no window can
  // carry the property.
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) != Success) {
    return std::nullopt;
  }
  std::optional<long> pid;
  // Xlib returns 32-bit properties as an array of long, even where long has 64 bits, hence the
  // cast to long.
  if (data != nullptr && items == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

}  // namespace

base::Status focus_window_of(pid_t pid) {
  auto display = open_display();
  if (!display) return base::err(display.error());
  Display* d = display->get();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) {
    return base::err("cannot list the top-level windows");
  }
  Window best = None;
  // Below any real area, so the first match is taken. After that only a strictly larger window
  // replaces it: 800x600 (480000) beats 300x200 (60000), and equal areas keep the earlier one.
  long best_area = -1;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    // An empty optional never equals a pid, so windows without the property are skipped here too.
    if (window_pid(d, children[i]) != pid) continue;
    const long area = static_cast<long>(attributes.width) * attributes.height;
    if (area > best_area) {
      best = children[i];
      best_area = area;
    }
  }
  if (children != nullptr) XFree(children);
  if (best == None) return base::err("no viewable window of process " + std::to_string(pid));
  XRaiseWindow(d, best);
  XSetInputFocus(d, best, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  return {};
}

base::Status wait_until_focused(pid_t pid, std::chrono::milliseconds timeout) {
  auto display = open_display();
  if (!display) return base::err(display.error());
  Display* d = display->get();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The focus may sit on a child of the top-level window: walk up to it.
    for (Window w = focus; w != None && w != PointerRoot;) {
      if (window_pid(d, w) == pid) return {};
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) break;
      if (children != nullptr) XFree(children);
      // The window just tested was a top-level one, so there is nothing left to climb to.
      if (parent == root) break;
      w = parent;
    }
    // Checked after the look at the focus, so even a zero timeout looks once.
    if (std::chrono::steady_clock::now() >= deadline) {
      return base::err("no window of process " + std::to_string(pid) + " took the focus");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

base::Status focus_nothing() {
  auto display = open_display();
  if (!display) return base::err(display.error());
  // With the focus on None, the server discards keyboard input until a new focus is set.
  XSetInputFocus(display->get(), None, RevertToNone, CurrentTime);
  XSync(display->get(), False);
  return {};
}

}  // namespace tovik::e2e
