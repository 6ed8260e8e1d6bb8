// The document a page call comes from: its address, and the origin the
// access check judges, parsed once for each address a web view's document
// has rather than once for each call. GUI thread.
#pragma once

#include <string>

#include "window-shell/access_control.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {

// During a load the web view reports the requested address as soon as the
// load is asked for, while the page that is leaving may still call; it keeps
// its own address (and so its own grants) until the new document is
// committed. Outside a load the current address also follows the page's own
// same-document moves.
std::string calling_document_address(const WebviewWindow::Record& record);

// The origin of `address`, from the record's cache when the address is the
// one parsed last.
const CallOrigin& calling_origin(WebviewWindow::Record& record, const std::string& address);

}  // namespace tovik::shell
