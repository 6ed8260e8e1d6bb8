// What the test's X display (Xvfb, no window manager) shows of one program,
// and keyboard focus moved the way a user switching windows would move it.
// A program's windows are the viewable top-level ones (the root's children,
// without a window manager) whose _NET_WM_PID is its process. Any thread;
// each call opens its own display connection.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"

namespace tovik::e2e {

struct ShownWindow {
  unsigned long id = 0;  // the X window
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;  // _NET_WM_NAME (UTF-8)
};
using ShownWindows = std::vector<ShownWindow>;

ShownWindows viewable_windows_of(pid_t pid);
// Looks at the windows of process `pid` until `done` holds for them or
// `timeout` has passed, and gives what it saw last.
ShownWindows wait_for_windows(pid_t pid, const std::function<bool(const ShownWindows&)>& done,
                              std::chrono::milliseconds timeout);
bool has_window_sized(const ShownWindows& windows, int width, int height);

// The area as 8-bit RGB bytes, row by row (ImageMagick's import); also saved
// as `png_path` for a person to look at. Empty when the picture fails.
std::string screen_area_rgb(const ShownWindow& area, const std::string& png_path);

// Asks every top-level window of process `pid`, shown or hidden, to close,
// as a window manager's close button does (WM_DELETE_WINDOW); fails when it
// has none.
base::Status close_windows_of(pid_t pid);

// Gives the focus to the largest window of process `pid`, so that window
// gains focus.
base::Status focus_window_of(pid_t pid);
// Takes the focus from every window, so the focused one loses it.
base::Status focus_nothing();
// Waits until a window of process `pid` holds the focus (a program focuses
// its windows itself, after the request that showed them).
base::Status wait_until_focused(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace tovik::e2e
