/*
 * Builds the panel address and its parsed form on first use and hands out references to the kept
 * values.
 */
#include "src/common/panel_address.h"

#include "settings/build_settings.h"

namespace tovik::app {

const std::string& panel_address() {
  // C++ initialises a function-local static once, even when several threads arrive together.
  static const std::string address =
      "https://" + std::string(settings::service_host) + "/app/typing?standalone=1&sv=2.5.0.18";
  return address;
}

const std::optional<shell::Url>& panel_url() {
  static const std::optional<shell::Url> url = []() -> std::optional<shell::Url> {
    auto parsed = shell::Url::parse(panel_address());
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
  }();
  return url;
}

}  // namespace tovik::app
