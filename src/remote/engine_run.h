// One run of the remote-desktop engine with a single argument, waited for.
// Any thread; blocks until the engine ends.
#pragma once

#include <string>

#include "base/result.h"

namespace tovik::app {

// Runs `engine` with `argument`: the shell's environment plus APPDIR set to
// the engine's directory, standard input on the null device, standard output
// and error captured (both read as they come, so a chatty engine cannot
// stall). Gives the standard output as UTF-8 text (ill-formed sequences
// replaced by U+FFFD) trimmed of Unicode white space at both ends. The exit
// status and the error output are not looked at; the system's error text
// when the engine cannot be started, read or waited for.
base::Result<std::string> run_rd_engine(const std::string& engine, const std::string& argument);

}  // namespace tovik::app
