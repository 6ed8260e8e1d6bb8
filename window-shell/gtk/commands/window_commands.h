// The shell's window group: what a page may ask about its window, another
// window (by `label`) or the screens, read from GTK and GDK, and the
// maximize toggle of a title-bar double click. GUI thread.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::shell {

CommandTable window_commands();

}  // namespace tovik::shell
