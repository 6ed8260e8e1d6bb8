// The shell's webview group: the web views (one per window, under the
// window's label), where each sits in its window and how large it is, and
// WebKit's inspector for one of them. GUI thread.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::shell {

CommandTable webview_commands();

}  // namespace tovik::shell
