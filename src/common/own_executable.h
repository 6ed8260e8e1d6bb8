// The running program's own executable, as the system reports it for this
// process (/proc/self/exe, links resolved). Used to start a second copy and
// to find the remote-desktop engine beside the program. Any thread.
#pragma once

#include <string>

#include "base/result.h"

namespace tovik::app {

// The executable's real path; the failure's text is os_error_text().
base::Result<std::string> own_executable_path();

}  // namespace tovik::app
