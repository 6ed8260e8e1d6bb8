// Reacting to a sign-out everywhere made by another program (or by this one's
// forget command): when the signed-out marker has grown past the value this
// process last acted on, the main window's website data is cleared and the
// start address loaded again, where the panel shows its sign-in wall.
// Two triggers: a watcher thread every 1.5 s and the main window's focus gain.
#pragma once

#include <string>

#include "window-shell/shell.h"

namespace tovik::app {

// One look at the marker. Acts (log line, clearing of all website data, then
// the load of `start_url` once the clearing is done) when it is greater than
// last_seen_signout. True to keep watching; false once the window can no
// longer be reached. Any thread: on
// the GUI thread it answers at once, elsewhere it waits for the GUI thread.
bool check_signed_out_elsewhere(const shell::WebviewWindow& main_window, const std::string& start_url);

// The watcher thread's body: sleep 1.5 s, check, until a check gives false.
void signed_out_watcher(shell::WebviewWindow main_window, std::string start_url);

// The main window's event listener: a focus gain runs the check at once.
// GUI thread.
void on_main_window_event(const shell::WindowEvent& event, const shell::WebviewWindow& main_window,
                          const std::string& start_url);

// The setup hook's sign-in hooks, in order: registers the focus listener on
// the main window (a failure is ignored), then starts the detached watcher
// thread (a thread that cannot start ends the process with a message). Each
// gets its own copy of `start_url` (the start address, never the hand-off
// address). GUI thread.
void install_signed_out_hooks(const shell::WebviewWindow& main_window, const std::string& start_url);

}  // namespace tovik::app
