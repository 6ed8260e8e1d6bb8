// Which command-line sign-in mode the arguments ask for. Pure; any thread.
#pragma once

#include <string>
#include <vector>

namespace tovik::app {

enum class CommandLineMode { None, SigninState, Signout };

// Looks for the flags `--tovik-signin-state` and `--tovik-signout` as whole
// arguments, byte for byte, anywhere in `args` (the program's name at
// element 0 included); the state flag wins when both are there.
CommandLineMode command_line_mode(const std::vector<std::string>& args);

}  // namespace tovik::app
