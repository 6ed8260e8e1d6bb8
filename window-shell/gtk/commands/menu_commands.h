// The shell's menu group: menus, submenus and items built by pages and held
// as resources, shown as a window's menu bar or popped up over a window.
// GUI thread.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::shell {

CommandTable menu_commands();

}  // namespace tovik::shell
