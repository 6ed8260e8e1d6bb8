/*
 * Puts the first argument through a chain of checks, each of which falls back to the panel
 * address.
 */
#include "src/main/startup/start_address.h"

#include "base/utf8.h"
#include "src/common/panel_address.h"
#include "window-shell/url.h"

namespace tovik::app {

std::string choose_start_address(const std::vector<std::string>& args) {
  if (args.size() < 2) return panel_address();
  const std::string& candidate = args[1];
  if (!base::is_valid_utf8(candidate)) return panel_address();

  auto parsed = shell::Url::parse(candidate);
  const auto& panel = panel_url();
  if (!parsed || !panel) return panel_address();
  if (parsed->scheme() != "https") return panel_address();
  auto host = parsed->host();
  // An argument without a host is refused first, so two absent hosts cannot count as equal.
  if (!host || host != panel->host()) return panel_address();
  return candidate;
}

}  // namespace tovik::app
