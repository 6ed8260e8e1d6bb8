/*
 * Decides a permission request by its kind and by comparing hosts, and denies it whenever a host
 * is missing.
 */
#include "src/main/windows/permission_rule.h"

#include "window-shell/url.h"

namespace tovik::app {

std::optional<std::string> host_of(std::string_view address) {
  auto url = shell::Url::parse(address);
  if (!url) return std::nullopt;
  auto host = url->host();
  if (!host) return std::nullopt;
  return std::string(*host);
}

bool permission_allowed(const std::optional<std::string>& allowed_host,
                        const std::optional<std::string_view>& current_uri, PermissionKind kind) {
  if (kind == PermissionKind::Other) return false;
  if (!allowed_host || !current_uri) return false;
  auto current_host = host_of(*current_uri);
  // Hosts must be equal as a whole, so a subdomain of the allowed host does not match.
  return current_host && *current_host == *allowed_host;
}

}  // namespace tovik::app
