// The shell's image group: RGBA images held as resources (by number), made
// from pixels, from PNG, JPEG or ICO bytes or files, and read back. GUI
// thread.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::shell {

CommandTable image_commands();

}  // namespace tovik::shell
