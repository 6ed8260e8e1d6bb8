// What tovik_window_ctl does with the calling window: the seven operations by
// name, and for each the window requests in their order and which request's
// outcome is the answer. Any thread (the window requests are posted to the
// GUI thread and not awaited).
#pragma once

#include <string_view>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::app {

enum class WindowCtlOp { Size, Close, Front, Framed, Frameless, Maximize, Fullscreen };

inline constexpr char kUnknownWindowCtlOp[] = "tovik_window_ctl: unknown op";

// The operation named exactly `op` (case matters); any other text, the empty
// one too, fails with kUnknownWindowCtlOp.
base::Result<WindowCtlOp> parse_window_ctl_op(std::string_view op);

// Asks `window` for the requests of `op`, in order; `size` is used by Size
// only. Window is shell::WebviewWindow in the program; anything with the same
// operations in the tests.
template <class Window>
base::Status run_window_ctl(const Window& window, WindowCtlOp op, shell::LogicalSize size) {
  switch (op) {
    case WindowCtlOp::Size: {
      // Only the resize decides; a window that is neither fullscreen nor
      // maximized may refuse to leave those states, and centring is a nicety.
      (void)window.set_fullscreen(false);
      (void)window.unmaximize();
      base::Status resized = window.set_size(size);
      if (!resized) return resized;
      (void)window.center();
      return {};
    }
    case WindowCtlOp::Close:
      return window.close();
    case WindowCtlOp::Front:
      (void)window.show();
      return window.set_focus();
    case WindowCtlOp::Framed:
      return window.set_decorations(true);
    case WindowCtlOp::Frameless:
      return window.set_decorations(false);
    case WindowCtlOp::Maximize:
      return window.maximize();
    case WindowCtlOp::Fullscreen:
      return window.set_fullscreen(true);
  }
  return base::err(kUnknownWindowCtlOp);
}

}  // namespace tovik::app
