/*
 * Turns the start address into window content and answers the policy question through one shared
 * prefix test, so both agree for the same string.
 */
#include "src/main/startup/main_target.h"

#include "src/common/fatal.h"
#include "window-shell/url.h"

namespace tovik::app {
namespace {

bool begins_with_http(std::string_view address) { return address.starts_with("http"); }

}  // namespace

shell::WebContent main_target(const std::string& first_address) {
  if (!begins_with_http(first_address)) return shell::WebContent::app("index.html");
  auto url = shell::Url::parse(first_address);
  // fatal ends the process, so url holds a value below.
  if (!url) fatal("invalid start address: " + url.error());
  return shell::WebContent::external(*url);
}

bool attaches_permission_policy(std::string_view start_url) { return begins_with_http(start_url); }

}  // namespace tovik::app
