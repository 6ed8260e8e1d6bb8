// The access-control tables of the application context: the permission
// manifests of the program's own commands and of the window shell's command
// groups, and the grants resolved from their default sets. Built from
// constants and the build settings.
// Any thread (it is called once, on the context-building thread).
#pragma once

#include <string>
#include <string_view>

#include "window-shell/access_control.h"

namespace tovik::context {

// The window labels every grant names.
inline constexpr std::string_view kGrantedWindows[] = {"main", "tovik-battle-*", "private-*"};

// The tables. A window glob or origin pattern that does not compile (only a
// build setting that is no host name can cause it) is fatal: the report goes
// to standard error and the process aborts, before any window exists.
shell::AccessControl build_access_control();

// "allow-" / "deny-" followed by the command with "_" written "-".
std::string permission_identifier(std::string_view prefix, std::string_view command);

}  // namespace tovik::context
