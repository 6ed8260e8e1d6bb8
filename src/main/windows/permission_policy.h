// The main web view's permission policy: WebKit's "permission-request" signal
// answered by permission_allowed(), so that no request ever reaches WebKit's
// default handling. GUI thread.
#pragma once

#include <optional>
#include <string>

#include "window-shell/shell.h"

namespace tovik::app {

// Connects the handler to `web_view`; the handler owns its copy of
// `allowed_host`, released when the connection goes away.
void connect_permission_handler(shell::NativeWebView* web_view, std::optional<std::string> allowed_host);

}  // namespace tovik::app
