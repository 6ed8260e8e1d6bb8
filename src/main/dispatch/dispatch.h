// The program's handler of page calls that passed the access check: selects
// the command by its exact name (through groups by name length), runs a
// synchronous command at once and moves an asynchronous one into a task on
// the shell's runtime. GUI thread, one call at a time.
#pragma once

#include <string_view>

#include "src/main/dispatch/command_table.h"
#include "window-shell/shell.h"

namespace tovik::app {

// The command's row, or nullptr when `name` is no command. Names are compared
// as whole bytes: no case folding, trimming or normalisation. Any thread.
const shell::Command* find_command(std::string_view name);

// True when it took the call (the command then answers it, successfully or
// not); false, with the call released unanswered, for a name that is no
// command or whose handler is not built; the shell then answers
// "Command {} not found".
bool dispatch_command(shell::Invoke call);

// The entry registered with the window shell: moves the call into
// dispatch_command.
bool dispatch_command_entry(shell::Invoke&& call);

}  // namespace tovik::app
