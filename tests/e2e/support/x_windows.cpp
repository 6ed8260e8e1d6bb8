/*
 * Lists, photographs, closes and focuses the top-level windows of one process on the X display.
 * Most calls walk the root's children and compare _NET_WM_PID through window_pid();
 * viewable_windows_of() turns the matches into snapshots, which wait_for_windows() polls and
 * focus_window_of() ranks by area. The snapshots are plain copies, so a window may move or vanish
 * after it was listed. Screen pictures come from an external program instead of the Xlib
 * connection.
 */
#include "tests/e2e/support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's own name for int, which would hide base::Status below.
#undef Status

#include <memory>
#include <optional>
#include <thread>

#include "tests/e2e/support/child_process.h"

namespace tovik::e2e {
namespace {

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

// Top-level windows come and go while a test looks at them, and a request on
// one that has just gone fails with BadWindow, which Xlib's default error
// handler turns into the end of the whole test process. Here the request that
// met the error reports failure instead, and the caller skips that window.
// The handler is process-wide: it is installed once, before the first
// connection.
base::Result<DisplayPtr> open_display() {
  // A function-local static is initialised once, even when several threads arrive together, so the
  // handler is in place before any of them connects.
  static const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  (void)previous;
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return base::err("cannot open the X display");
  return display;
}

std::optional<long> window_pid(Display* display, Window window) {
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
  // Format 32 data arrives as an array of long whatever the size of long, so reading it as a
  // 32-bit type would be wrong in general. The item count and format are checked first, because a
  // property of another type yields no items.
  if (data != nullptr && items == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

std::string window_title(Display* display, Window window) {
  const Atom wm_name = XInternAtom(display, "_NET_WM_NAME", True);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
  if (wm_name == None || utf8 == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* name = nullptr;
  std::string title;
  // The length is counted in 32-bit units, so 1024 allows up to 4096 bytes and a longer title is
  // cut there. For UTF8_STRING the item count is the number of bytes, which is what assign()
  // needs.
  if (XGetWindowProperty(display, window, wm_name, 0, 1024, False, utf8, &type, &format, &items, &after, &name) ==
          Success &&
      name != nullptr) {
    title.assign(reinterpret_cast<char*>(name), items);
  }
  if (name != nullptr) XFree(name);
  return title;
}

}  // namespace

// Gives an empty list when the display cannot be opened or the tree cannot be read, so an empty
// result alone does not prove that the process has no windows.
ShownWindows viewable_windows_of(pid_t pid) {
  ShownWindows shown;
  auto display = open_display();
  if (!display) return shown;
  Display* d = display->get();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return shown;
  for (unsigned int i = 0; i < count; ++i) {
    if (window_pid(d, children[i]) != pid) continue;
    XWindowAttributes attributes;
    // A window can vanish between the pid check and this request; the call then returns 0 and the
    // window is left out.
    if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    // The position is relative to the parent. For these windows the parent is the root, so x and y
    // are screen coordinates, as screen_area_rgb() needs for its crop.
    shown.push_back({children[i], attributes.x, attributes.y, attributes.width, attributes.height,
                     window_title(d, children[i])});
  }
  if (children != nullptr) XFree(children);
  return shown;
}

ShownWindows wait_for_windows(pid_t pid, const std::function<bool(const ShownWindows&)>& done,
                              std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    ShownWindows windows = viewable_windows_of(pid);
    // The windows are examined before the clock, so a zero timeout still gets one look. On timeout
    // the returned list does not satisfy `done`, and callers have to check it themselves.
    if (done(windows) || std::chrono::steady_clock::now() >= deadline) return windows;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool has_window_sized(const ShownWindows& windows, int width, int height) {
  for (const auto& w : windows) {
    if (w.width == width && w.height == height) return true;
  }
  return false;
}

std::string screen_area_rgb(const ShownWindow& area, const std::string& png_path) {
  // Builds a geometry string: a 300x200 window at (10, 20) gives "300x200+10+20".
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  auto png = run_to_end({.argv = {"import", "-window", "root", "-crop", crop, "+repage", png_path},
                         .env = environment_with({})});
  if (!png || !png->exit.success()) return {};
  // The bytes come from a second capture, not from the saved picture, so the two agree only while
  // the area stays unchanged. At three bytes per pixel, a 300x200 area fully on the screen gives
  // 180000 bytes.
  auto raw = run_to_end({.argv = {"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:-"},
                         .env = environment_with({})});
  if (!raw || !raw->exit.success()) return {};
  return raw->out;
}

base::Status close_windows_of(pid_t pid) {
  auto display = open_display();
  if (!display) return base::err(display.error());
  Display* d = display->get();
  // Created when missing, unlike the property lookups above, because the message needs valid atoms
  // to send.
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) {
    return base::err("cannot list the top-level windows");
  }
  int asked = 0;
  for (unsigned int i = 0; i < count; ++i) {
    // There is no check of the map state here, which is how hidden windows get the request too.
    if (window_pid(d, children[i]) != pid) continue;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = children[i];
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(d, children[i], False, NoEventMask, &event);
    // Counts requests sent, not windows closed: the program may answer later or keep its window
    // open.
    ++asked;
  }
  if (children != nullptr) XFree(children);
  XSync(d, False);
  if (asked == 0) return base::err("no window of process " + std::to_string(pid));
  return {};
}

base::Status focus_window_of(pid_t pid) {
  const ShownWindow* best = nullptr;
  const ShownWindows windows = viewable_windows_of(pid);
  for (const auto& w : windows) {
    // Widened to long before multiplying, so large sizes do not overflow int. The strict
    // comparison keeps the first of equally large windows.
    if (best == nullptr || static_cast<long>(w.width) * w.height > static_cast<long>(best->width) * best->height) {
      best = &w;
    }
  }
  if (best == nullptr) return base::err("no viewable window of process " + std::to_string(pid));
  auto display = open_display();
  if (!display) return base::err(display.error());
  // The list came from an earlier connection, so the window may be gone by now. Success means that
  // the requests were processed, and wait_until_focused() is the call that observes the result.
  XRaiseWindow(display->get(), best->id);
  XSetInputFocus(display->get(), best->id, RevertToPointerRoot, CurrentTime);
  XSync(display->get(), False);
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
      // Stops once the top-level window has been tested. If the focus is on the root itself, its
      // parent is None and the loop condition ends the climb.
      if (parent == root) break;
      w = parent;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return base::err("no window of process " + std::to_string(pid) + " took the focus");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

base::Status focus_nothing() {
  auto display = open_display();
  if (!display) return base::err(display.error());
  // No window receives keyboard input after this until something sets the focus again.
  XSetInputFocus(display->get(), None, RevertToNone, CurrentTime);
  XSync(display->get(), False);
  return {};
}

}  // namespace tovik::e2e
