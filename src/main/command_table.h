// The program's page commands: every name the dispatcher routes, whether it
// runs synchronously on the GUI thread or as a task on the async runtime, and
// its handler. A command whose handler is not built yet has none and answers
// "Command {} not found", like a name that is no command at all. The table is
// constant: any thread may read it; each handler says where it runs.
#pragma once

#include <span>
#include <string_view>

#include "window-shell/shell.h"

namespace tovik::app {

enum class CommandMode { Sync, Async };

// Takes the call and answers it exactly once through its resolver.
using CommandFn = void (*)(shell::Invoke&& call);

struct CommandRow {
  std::string_view name;
  CommandMode mode;
  CommandFn run;  // nullptr: not built yet
};

std::span<const CommandRow> command_table();

}  // namespace tovik::app
