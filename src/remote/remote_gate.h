// The remote-desktop commands answer only in a shell that presents the
// family's remote-desktop panel. Any thread.
#pragma once

#include <string_view>

#include "base/result.h"

namespace tovik::app {

// Passes when `panel_address` holds "/app/remote-desktop" anywhere in its
// text (a plain substring test); fails with "not the remote-desktop app".
base::Status remote_desktop_gate(std::string_view panel_address);

}  // namespace tovik::app
