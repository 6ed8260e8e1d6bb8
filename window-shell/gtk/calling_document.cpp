#include "window-shell/gtk/calling_document.h"

#include "window-shell/gtk/bridge_protocol.h"

namespace tovik::shell {

std::string calling_document_address(const WebviewWindow::Record& record) {
  if (record.webview == nullptr) return {};
  if (webkit_web_view_is_loading(record.webview)) return record.committed_address;
  const char* address = webkit_web_view_get_uri(record.webview);
  return address != nullptr ? address : "";
}

const CallOrigin& calling_origin(WebviewWindow::Record& record, const std::string& address) {
  if (!record.calling_origin || record.calling_origin_address != address) {
    record.calling_origin = call_origin_of(address);
    record.calling_origin_address = address;
  }
  return *record.calling_origin;
}

}  // namespace tovik::shell
