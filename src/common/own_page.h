// The own-page test: whether a call comes from the program's own panel page,
// that is the window labelled "main" showing an https page on the panel
// address's host. Used by the gate, app-ready and sign-in commands.
//
// It judges the document that made the call, the address the access check
// judged (Invoke::document_url), and never the web view's current address:
// during a load that is already the next document's, while the calls still
// come from the old one.
#pragma once

#include <string_view>

#include "window-shell/shell.h"

namespace tovik::app {

// Any thread.
bool is_own_page(const shell::Invoke& call);

// The rule itself, for a label and the calling document's address. Pure; any
// thread.
bool is_own_page_address(std::string_view label, std::string_view document_url);

}  // namespace tovik::app
