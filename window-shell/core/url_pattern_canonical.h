// The encoding callbacks of URL Pattern components: each turns the fixed text
// of a pattern component into the form the same component has in a parsed
// URL, so that patterns compare with what the URL parser produces. Host names
// go through the parser's host parser and paths through the parser itself.
// Pure; any thread.
#pragma once

#include <array>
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

// The schemes the URL parser treats as special.
inline constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};

// The default port of a special scheme ("443" for "https"), or nothing.
std::optional<std::string_view> default_port_of(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

class Component;
// Whether a compiled protocol component matches any special scheme: such
// patterns have hierarchical paths.
bool protocol_matches_special_scheme(const Component& protocol);

}  // namespace tovik::shell::url_pattern
