// The shell's app group: what the page may ask about the application (name,
// version, shell version, identifier, bundle type, multiple windows) and the
// listener bookkeeping it accepts. Every command answers from the context at
// once. GUI thread.
#pragma once

#include <string_view>

#include "project_version.h"
#include "window-shell/command_table.h"

namespace tovik::shell {

// The version of this window shell (versioned with the project), answered by
// the group's shell-version query.
inline constexpr std::string_view kShellVersion = kProjectVersion;

CommandTable app_commands();

}  // namespace tovik::shell
