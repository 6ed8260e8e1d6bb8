// The program's page commands: every name the dispatcher routes, whether it
// runs synchronously on the GUI thread or as a task on the async runtime, and
// its handler. A command whose handler is not built yet has none and answers
// "Command {} not found", like a name that is no command at all. This table
// is the one place that includes every command area. It is constant: any
// thread may read it; each handler says where it runs.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::app {

shell::CommandTable command_table();

}  // namespace tovik::app
