// What the test's X display shows of one program: its viewable top-level
// windows (found by _NET_WM_PID; without a window manager they are the root's
// children) and a picture of a screen area. Any thread; each call opens its
// own display connection.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/x_display.h"

// Last, and without the macros that clash with the program's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Status
#undef Bool

namespace tovik::e2e {

struct ShownWindow {
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;  // _NET_WM_NAME (UTF-8)
};

inline std::vector<ShownWindow> viewable_windows_of(pid_t pid) {
  std::vector<ShownWindow> shown;
  Display* display = open_test_display();
  if (display == nullptr) return shown;
  Atom wm_pid = XInternAtom(display, "_NET_WM_PID", True);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (wm_pid != None && XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) != Success || data == nullptr)
        continue;
      bool ours = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
      XFree(data);
      XWindowAttributes attrs;
      if (!ours || !XGetWindowAttributes(display, children[i], &attrs) || attrs.map_state != IsViewable) continue;
      ShownWindow window{attrs.x, attrs.y, attrs.width, attrs.height, {}};
      Atom wm_name = XInternAtom(display, "_NET_WM_NAME", True);
      Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
      unsigned char* name = nullptr;
      if (wm_name != None && utf8 != None &&
          XGetWindowProperty(display, children[i], wm_name, 0, 1024, False, utf8, &type, &format, &items, &after,
                             &name) == Success &&
          name != nullptr) {
        window.title.assign(reinterpret_cast<char*>(name), items);
        XFree(name);
      }
      shown.push_back(std::move(window));
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return shown;
}

inline bool has_window_sized(const std::vector<ShownWindow>& windows, int width, int height) {
  for (const auto& w : windows)
    if (w.width == width && w.height == height) return true;
  return false;
}

// The area as 8-bit RGB bytes, row by row (ImageMagick's import); also saved
// as `png_path` for a person to look at. Empty when the picture fails.
inline std::string screen_area_rgb(const ShownWindow& area, const std::string& png_path) {
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  auto png = run_to_end({.argv = {"import", "-window", "root", "-crop", crop, "+repage", png_path},
                         .env = environment_with({})});
  if (!png || !png->exit.exited || png->exit.code != 0) return {};
  auto raw = run_to_end({.argv = {"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:-"},
                         .env = environment_with({})});
  if (!raw || !raw->exit.exited || raw->exit.code != 0) return {};
  return raw->out;
}

}  // namespace tovik::e2e
