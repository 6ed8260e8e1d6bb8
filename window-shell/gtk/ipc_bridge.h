// The native end of the page bridge: takes a page call from the web view's
// script message handler, checks its key and its access, and routes it to the
// shell's command groups or to the program's handler. GUI thread.
#pragma once

#include <webkit2/webkit2.h>

#include "window-shell/shell.h"

namespace tovik::shell {

// "script-message-with-reply-received" handler of a web view's content
// manager; `data` is the connection's std::shared_ptr<WebviewWindow::Record>.
gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer data);

}  // namespace tovik::shell
