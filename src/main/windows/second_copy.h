// A second copy of this program on another address: the running executable,
// started with the address as its one argument, so that the address gets a
// main window, splash and sign-in of its own. Any thread.
#pragma once

#include <string>

#include "base/process.h"
#include "base/result.h"
#include "window-shell/url.h"

namespace tovik::app {

// `executable` with exactly one argument, the normalised address; it
// inherits the environment, working directory and standard streams.
base::Command second_copy_command(std::string executable, const shell::Url& address);

// Starts the second copy and does not wait for it or keep a handle to it;
// fails with the system's text when the executable cannot be found or started.
base::Status start_second_copy(const shell::Url& address);

}  // namespace tovik::app
