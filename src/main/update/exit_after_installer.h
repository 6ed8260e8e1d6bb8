// The program's end after a self-update installer has started: the installer
// replaces the program, so the program gives way shortly after. Body of a
// detached thread.
#pragma once

#include <chrono>

#include "window-shell/shell.h"

namespace tovik::app {

inline constexpr std::chrono::milliseconds kExitAfterInstaller{900};

// Sleeps 900 ms, then asks the shell to end the event loop with exit code 0;
// when the loop is gone already, the shell cleans up and exits at once.
void exit_after_installer(shell::AppHandle app);

}  // namespace tovik::app
