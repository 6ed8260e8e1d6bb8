// The own-page test: whether a call comes from the program's own panel page,
// that is the window labelled "main" showing an https page on the panel
// address's host. Used by the gate, app-ready and sign-in commands.
#pragma once

#include <string_view>

#include "window-shell/shell.h"

namespace tovik::app {

// Reads the window's current address: at once on the GUI thread, waiting for
// the GUI thread elsewhere. Any failure gives false.
bool is_own_page(const shell::WebviewWindow& window);

// The rule itself, for a label and a current address. Pure; any thread.
bool is_own_page_address(std::string_view label, std::string_view current_url);

}  // namespace tovik::app
