// tovik_window_ctl: a page sizes, closes, raises, frames, maximizes or
// fullscreens the window it is shown in, and no other. Runs as a task on the
// shell's runtime (any thread but the GUI thread); the window requests are
// handed to the GUI thread in order and not awaited.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::app {

// Arguments: the calling window, `op` (required text), `width`, `height`
// (optional numbers, for "size"). Null, "tovik_window_ctl: unknown op", the
// shell's invalid-args texts, or the shell's text of a failed request.
shell::CommandAnswer tovik_window_ctl(const shell::Invoke& call);

}  // namespace tovik::app
