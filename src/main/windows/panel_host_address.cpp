/*
 * Parses both addresses, the panel's first, and returns the requested one if its scheme and host
 * pass.
 */
#include "src/main/windows/panel_host_address.h"

#include <string>

namespace tovik::app {

base::Result<shell::Url> check_panel_host_address(std::string_view panel_address, std::string_view url,
                                                  const AddressRefusals& refusals) {
  auto panel = shell::Url::parse(panel_address);
  if (!panel) return base::err(std::string(refusals.no_panel_address));
  auto requested = shell::Url::parse(url);
  if (!requested) return base::err(std::string(refusals.bad_address));
  const auto host = requested->host();
  // An address without a host is refused by itself, because two missing hosts would compare equal.
  if (requested->scheme() != "https" || !host || host != panel->host())
    return base::err(std::string(refusals.foreign_host));
  return requested;
}

}  // namespace tovik::app
