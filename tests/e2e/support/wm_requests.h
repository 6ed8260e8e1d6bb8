// What programs ask of a window manager on the test display (which has
// none): the _NET_WM_STATE requests (fullscreen, maximized) that windows
// send to the root window, recorded in arrival order while a recorder lives.
// Any thread; the recorder reads the display on a thread of its own.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/result.h"

namespace tovik::e2e {

struct WmStateRequest {
  unsigned long window = 0;  // the X window that asked
  std::string action;        // "remove", "add" or "toggle"
  std::vector<std::string> states;  // atom names, "_NET_WM_STATE_FULLSCREEN", ...
};

class WmStateRecorder {
 public:
  // Starts listening on the display of $DISPLAY.
  static base::Result<std::unique_ptr<WmStateRecorder>> start();
  ~WmStateRecorder();
  WmStateRecorder(const WmStateRecorder&) = delete;
  WmStateRecorder& operator=(const WmStateRecorder&) = delete;

  // The requests of `window` so far.
  std::vector<WmStateRequest> requests_of(unsigned long window) const;

  struct Impl;

 private:
  explicit WmStateRecorder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovik::e2e
