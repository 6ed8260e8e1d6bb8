// The shell's resources group: a page closes what it holds by number
// (images, menus, menu items). GUI thread.
#pragma once

#include "window-shell/command_table.h"
#include "window-shell/core/resource_table.h"

namespace tovik::shell {

CommandTable resource_commands();

// The application's resource table, for the groups that hold resources.
ResourceTable& resources_of(const Invoke& call);

}  // namespace tovik::shell
