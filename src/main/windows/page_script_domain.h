// The service's domain in the injected page scripts. The desktop bridge and
// catalogue bridge blocks are plain script files with a placeholder for the
// domain, because the
// domain is a build setting of the program (the test build has its own), not
// of the page scripts; the program writes it in as a script string. Pure;
// any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::app {

// The placeholder, with the quotes around it, as the block holds it.
inline constexpr std::string_view kServiceDomainPlaceholder = "\"@@TOVIK_SERVICE_DOMAIN@@\"";

// `scripts` with every placeholder replaced by `domain` written with
// quote_script_string.
std::string with_service_domain(std::string_view scripts, std::string_view domain);

}  // namespace tovik::app
