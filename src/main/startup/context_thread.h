// Building the application context on a thread of its own with an 8 MiB
// stack, while the initial thread waits. Initial thread, at start-up only.
#pragma once

#include "window-shell/context.h"

namespace tovik::app {

// The built context. A thread that cannot be started ("unable to create
// thread with 8MiB stack: <reason>") or a build that fails ends the process
// with a report on standard error.
shell::AppContext build_context_on_large_stack();

}  // namespace tovik::app
