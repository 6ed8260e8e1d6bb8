/*
 * Lists the hosts for which the shell is told to trust the test certificate.
 */
#include "src/main/startup/test_certificate.h"

#include "settings/build_settings.h"
#include "src/common/panel_address.h"

namespace tovik::app {

std::vector<std::string> test_certificate_hosts() {
  std::vector<std::string> hosts;
  // Without a usable panel host the list starts at the globe host and has four entries, not five.
  if (const auto& panel = panel_url(); panel && panel->host())
    hosts.emplace_back(*panel->host());
  hosts.emplace_back(settings::globe_host);
  hosts.emplace_back(settings::service_domain);
  hosts.push_back("other." + std::string(settings::service_domain));
  hosts.push_back("evil" + std::string(settings::service_domain));
  return hosts;
}

}  // namespace tovik::app
