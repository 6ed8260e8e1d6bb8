// The rule of the main web view's permission policy: location and
// camera/microphone requests are allowed only while the top-level page is on
// the start address's host; every other request is denied. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::app {

enum class PermissionKind { Geolocation, UserMedia, Other };

// The host of `address` as the URL parser gives it, or nothing when it does
// not parse or has no host.
std::optional<std::string> host_of(std::string_view address);

// `allowed_host`: the start address's host captured when the policy was
// attached; `current_uri`: the web view's current address, if any.
bool permission_allowed(const std::optional<std::string>& allowed_host,
                        const std::optional<std::string_view>& current_uri, PermissionKind kind);

}  // namespace tovik::app
