#include "window-shell/core/page_json.h"

namespace tovik::shell {
namespace {

// False when arrays and objects nest deeper than the bound; brackets inside
// strings are text.
bool depth_within_bound(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!in_string) {
      if (c == '"') {
        in_string = true;
      } else if (c == '[' || c == '{') {
        if (++depth > kMaxPageJsonDepth) return false;
      } else if ((c == ']' || c == '}') && depth > 0) {
        --depth;
      }
      continue;
    }
    if (c == '"') {
      in_string = false;
    } else if (c == '\\') {
      ++i;  // the escaped character cannot end the string
    }
  }
  return true;
}

}  // namespace

std::optional<nlohmann::json> parse_page_json(std::string_view text) {
  if (!depth_within_bound(text)) return std::nullopt;
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace tovik::shell
