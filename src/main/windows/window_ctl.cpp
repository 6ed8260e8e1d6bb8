#include "src/main/windows/window_ctl.h"

#include <array>
#include <utility>

namespace tovik::app {

base::Result<WindowCtlOp> parse_window_ctl_op(std::string_view op) {
  using enum WindowCtlOp;
  static constexpr std::array<std::pair<std::string_view, WindowCtlOp>, 7> kNames{{
      {"size", Size},
      {"close", Close},
      {"front", Front},
      {"framed", Framed},
      {"frameless", Frameless},
      {"maximize", Maximize},
      {"fullscreen", Fullscreen},
  }};
  for (const auto& [name, value] : kNames)
    if (name == op) return value;
  return base::err(kUnknownWindowCtlOp);
}

}  // namespace tovik::app
