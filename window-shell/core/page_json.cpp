#include "window-shell/core/page_json.h"

#include <string>
#include <vector>

namespace tovik::shell {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the escape "\uXXXX" at `at`, or -1 when there is none.
int escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    const int digit = hex_digit(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high_surrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One pass over the text: false when the nesting goes too deep; otherwise
// the offsets of the escapes that are lone surrogates.
bool scan(std::string_view text, std::vector<std::size_t>& lone) {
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
      const int unit = escaped_unit(text, i);
      if (unit < 0) {
        ++i;  // a one-character escape, or a broken one that the parser refuses
      } else if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, i + 6))) {
        i += 11;
      } else {
        if (is_high_surrogate(unit) || is_low_surrogate(unit)) lone.push_back(i);
        i += 5;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<nlohmann::json> parse_page_json(std::string_view text) {
  std::vector<std::size_t> lone;
  if (!scan(text, lone)) return std::nullopt;
  std::string mended;
  if (!lone.empty()) {
    mended.assign(text);
    for (std::size_t at : lone) mended.replace(at + 2, 4, "fffd");
    text = mended;
  }
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace tovik::shell
