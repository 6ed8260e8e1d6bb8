// The encoding callbacks of URL Pattern components: each turns the fixed text
// of a pattern component into the form the same component has in a parsed
// URL, so that patterns compare with what the URL parser produces. Host names
// and paths go through the URL parser itself. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::shell::url_pattern {

base::Result<std::string> canonicalize_protocol(std::string_view value);
base::Result<std::string> canonicalize_username(std::string_view value);
base::Result<std::string> canonicalize_password(std::string_view value);
base::Result<std::string> canonicalize_hostname(std::string_view value);
base::Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
// With a protocol, its default port canonicalizes to "".
base::Result<std::string> canonicalize_port(std::string_view value,
                                            std::optional<std::string_view> protocol = std::nullopt);
base::Result<std::string> canonicalize_pathname(std::string_view value);
base::Result<std::string> canonicalize_opaque_pathname(std::string_view value);
base::Result<std::string> canonicalize_search(std::string_view value);
base::Result<std::string> canonicalize_hash(std::string_view value);

// The default port of a special scheme ("443" for "https"), or nothing.
std::optional<std::string_view> default_port_of(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

}  // namespace tovik::shell::url_pattern
