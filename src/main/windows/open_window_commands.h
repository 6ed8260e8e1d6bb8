// More room for a page: tovik_open_window opens a further window of this
// process (or brings forward the one that holds the label), and
// tovik_open_app_window starts a second copy of the program on the address.
// Both take only https addresses on the panel address's host.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::app {

// Arguments: the application handle, `url` (required text), `width`,
// `height` (optional numbers), `label`, `title` (optional texts). Null, a
// refusal of the address check, the shell's invalid-args texts, or the
// shell's text of a failed build. A task on the shell's runtime (not the GUI
// thread: the build is posted there and awaited).
shell::CommandAnswer tovik_open_window(const shell::Invoke& call);

// Arguments: `url` (required text). Null once the second copy has started, a
// refusal of the address check, or the system's text of a failed start.
// GUI thread (it blocks only for the process start).
shell::CommandAnswer tovik_open_app_window(const shell::Invoke& call);

}  // namespace tovik::app
