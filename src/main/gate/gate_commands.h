// The own-page gate and app-ready commands: the panel page says it is ready
// (the splash watchdog then swaps the windows at its next look) or shows the
// main window at once. Only the program's own page may call them.
// GUI thread (synchronous commands).
#pragma once

#include "window-shell/command_table.h"

namespace tovik::app {

// Sets SPLASH_READY; null, or "ready: not the application's own page".
shell::CommandAnswer tovik_app_ready(const shell::Invoke& call);
// Shows the calling (main) window without focusing it or touching the splash;
// null, "gate: not the application's own page", or the shell's error text.
shell::CommandAnswer tovik_gate_open(const shell::Invoke& call);
shell::CommandAnswer tovik_gate_show(const shell::Invoke& call);

}  // namespace tovik::app
