// The shell's own command groups ("plugin:<group>|<command>"), each a command
// table of its own (window-shell/gtk/commands/). GUI thread.
#pragma once

#include <string>

#include "window-shell/shell.h"

namespace tovik::shell {

// Runs a granted call of a shell group and answers it: "plugin {} not found"
// for a group the shell does not provide, "Command {} not found" for a name
// the group's table lacks.
void run_shell_command(const std::string& group, const std::string& command, Invoke&& call);

}  // namespace tovik::shell
