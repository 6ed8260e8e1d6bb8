// The windowed program: sets the WebKit environment, decides the start
// address and the window title, and hands the window shell the command
// handler and the setup hook before running its event loop. Initial thread,
// which becomes the GUI thread.
#pragma once

#include <string>
#include <vector>

#include "window-shell/context.h"

namespace tovik::app {

// Never returns: the process ends in the event loop or in a start-up failure.
[[noreturn]] void windowed_main(shell::AppContext context, const std::vector<std::string>& args);

}  // namespace tovik::app
