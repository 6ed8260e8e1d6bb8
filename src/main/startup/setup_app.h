// The setup hook: runs once on the GUI thread when the event loop is ready,
// before any window exists. Registers the download slots, runs the shared
// sign-in start-up, creates the splash and main windows with their
// initialisation scripts, prepares the main web view (WebRTC, permission
// policy), installs the sign-in hooks and starts the splash watchdog.
#pragma once

#include <string>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::app {

// What process start hands the hook.
struct SetupCapture {
  std::string title;      // the windows' title, chosen by locale
  std::string start_url;  // the start address, byte for byte
};

// The only error it returns is the main window's; an unparsable web address
// as the first address ends the process with "invalid start address".
base::Status setup_app(shell::AppHandle& app, SetupCapture capture);

}  // namespace tovik::app
