/*
 * Compares a calling page's address and window label with the built-in panel address.
 */
#include "src/common/own_page.h"

#include "src/common/panel_address.h"

namespace tovik::app {

bool is_own_page_address(std::string_view label, std::string_view document_url) {
  const auto& panel = panel_url();
  auto current = shell::Url::parse(document_url);
  // If either address cannot be parsed, the answer is no.
  if (!panel || !current) return false;
  if (current->scheme() != "https") return false;
  // Port and path are left out of the comparison, so another port on the panel's host still
  // counts.
  if (current->host() != panel->host()) return false;
  return label == "main";
}

bool is_own_page(const shell::Invoke& call) { return is_own_page_address(call.webview_label, call.document_url); }

}  // namespace tovik::app
