// The program's entry: builds the application context, decides the start
// address and the window title, and hands the window shell the command
// handler and the setup hook before running its event loop. Initial thread,
// which becomes the GUI thread.
#pragma once

namespace tovik::app {

// Never returns: the process ends in the event loop or in a start-up failure.
[[noreturn]] void shell_main(int argc, char** argv);

}  // namespace tovik::app
