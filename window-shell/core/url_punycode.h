// Punycode (RFC 3492), the encoding of Unicode labels as "xn--" ASCII labels.
// Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::shell::url_detail {

// The Punycode form of `label` (without the "xn--" prefix); nothing on
// overflow, which only absurdly long labels reach.
std::optional<std::string> punycode_encode(std::u32string_view label);

// The label that `ascii` (without "xn--") encodes; nothing when it is not
// valid Punycode.
std::optional<std::u32string> punycode_decode(std::string_view ascii);

}  // namespace tovik::shell::url_detail
