// Keyboard focus on the test's X display (Xvfb, no window manager), moved the
// way a user switching windows would move it. Any thread; each call opens its
// own display connection.
#pragma once

#include <sys/types.h>

#include <chrono>

#include "base/result.h"

namespace tovik::e2e {

// Gives the focus to the largest viewable top-level window of process `pid`
// (by its _NET_WM_PID), so that window gains focus.
base::Status focus_window_of(pid_t pid);
// Takes the focus from every window, so the focused one loses it.
base::Status focus_nothing();
// Waits until a window of process `pid` holds the focus (a program focuses
// its windows itself, after the request that showed them).
base::Status wait_until_focused(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace tovik::e2e
