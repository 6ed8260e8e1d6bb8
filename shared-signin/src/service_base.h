// The address of the family service's sign-in API and hand-off page:
// "https://" and the service_host build setting, no path, no trailing "/".
// Any thread.
#pragma once

#include <string>

namespace tovik::signin {

std::string service_base_url();

}  // namespace tovik::signin
