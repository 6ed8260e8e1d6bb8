#include "src/main/windows/injected_page_scripts.h"

#include <string>

#include "page-scripts/injected_page_scripts.inc"
#include "settings/build_settings.h"
#include "src/main/windows/page_script_domain.h"

namespace tovik::app {

std::string_view injected_page_scripts() {
  // The domain is this executable's build setting, so it is written in here
  // rather than when the blocks are joined.
  static const std::string filled = with_service_domain(
      std::string_view(kInjectedPageScripts, sizeof kInjectedPageScripts - 1), settings::service_domain);
  return filled;
}

}  // namespace tovik::app
