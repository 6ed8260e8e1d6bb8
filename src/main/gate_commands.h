// The own-page gate and app-ready commands: the panel page says it is ready
// (the splash watchdog then swaps the windows at its next look) or shows the
// main window at once. Only the program's own page may call them.
// GUI thread (synchronous commands).
#pragma once

#include "window-shell/shell.h"

namespace tovik::app {

// Sets SPLASH_READY; null, or "ready: not the application's own page".
void tovik_app_ready(shell::Invoke&& call);
// Shows the calling (main) window without focusing it or touching the splash;
// null, "gate: not the application's own page", or the shell's error text.
void tovik_gate_open(shell::Invoke&& call);
void tovik_gate_show(shell::Invoke&& call);

}  // namespace tovik::app
