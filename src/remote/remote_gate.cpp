#include "src/remote/remote_gate.h"

namespace tovik::app {

base::Status remote_desktop_gate(std::string_view panel_address) {
  if (panel_address.find("/app/remote-desktop") == std::string_view::npos)
    return base::err("not the remote-desktop app");
  return {};
}

}  // namespace tovik::app
