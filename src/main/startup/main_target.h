// What the main window is created on, and whether its web view gets the
// permission policy: both follow a literal, case-sensitive "http" prefix, so
// an accepted start address whose scheme is in capitals opens the
// placeholder page and gets no policy. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "window-shell/shell.h"

namespace tovik::app {

// A web address when `first_address` begins with "http", else the
// placeholder page among the app's own assets. An address with that prefix
// that does not parse ends the process with "invalid start address".
shell::WebContent main_target(const std::string& first_address);

// Whether the permission policy is attached for this start address.
bool attaches_permission_policy(std::string_view start_url);

}  // namespace tovik::app
