// The shell's path group: path arithmetic on texts (window-shell/core's
// path_arithmetic) and the named base directories. No file is touched.
// GUI thread.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::shell {

CommandTable path_commands();

}  // namespace tovik::shell
