// Reading the JSON text of a page call's arguments. Page texts are UTF-16,
// and JSON.stringify writes a lone surrogate as an escape ("\ud800"); each
// one becomes U+FFFD here, as the web platform's conversion to scalar values
// does, so that the call carries the whole text instead of failing. Nesting
// is bounded before the value is built, so that nothing that walks it
// recursively later (writing it back, copying, comparing) can run out of
// stack. Any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tovik::shell {

// Arrays and objects nested deeper than this are refused ("[]" is one level).
inline constexpr std::size_t kMaxPageJsonDepth = 512;

// The value of `text`; nothing when it is no JSON text or nests deeper than
// kMaxPageJsonDepth.
std::optional<nlohmann::json> parse_page_json(std::string_view text);

}  // namespace tovik::shell
