// The tests' connections to the X display. Top-level windows come and go
// while a test looks at them, and a request on one that has just gone fails
// with BadWindow, which Xlib's default error handler turns into the end of the
// whole test process. On these connections the request that met the error
// reports failure instead, and the caller skips that window.
#pragma once

#include <X11/Xlib.h>

namespace tovik::e2e {

// Any thread. The handler is process-wide: it is installed once, before the
// first connection.
inline Display* open_test_display() {
  static const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  (void)previous;
  return XOpenDisplay(nullptr);
}

}  // namespace tovik::e2e
