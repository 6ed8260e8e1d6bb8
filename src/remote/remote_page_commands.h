// The remote-desktop page commands (rows of the program's command table), on
// this build's own panel address and the engine's built-in places; nothing
// changes either. All four are asynchronous: they run on a runtime worker and
// block it while their child process runs.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::app {

shell::CommandAnswer tovik_rd_info(const shell::Invoke& call);
shell::CommandAnswer tovik_rd_start(const shell::Invoke& call);
shell::CommandAnswer tovik_rd_new_password(const shell::Invoke& call);
// Reads `password` (required text) before anything else.
shell::CommandAnswer tovik_rd_set_password(const shell::Invoke& call);

}  // namespace tovik::app
