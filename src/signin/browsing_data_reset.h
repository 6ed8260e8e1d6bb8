// Sending a window back to an address without the website data it had: every
// kind of website data of its web view is cleared, and only once the clearing
// has finished is the address loaded, so the page there cannot find the
// session (cookies, storage) it was meant to lose.
#pragma once

#include "base/result.h"
#include "window-shell/shell.h"
#include "window-shell/url.h"

namespace tovik::app {

// Starts the clearing and returns; the load follows on the GUI thread when the
// clearing ends (also when it fails: its outcome is ignored). Fails when the
// request cannot reach the window (it is gone). Any thread.
base::Status clear_browsing_data_then_load(const shell::WebviewWindow& window, const shell::Url& url);

}  // namespace tovik::app
