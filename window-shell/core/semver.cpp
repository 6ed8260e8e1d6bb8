// SemVer::parse (window-shell/context.h): semantic versions as the
// Semantic Versioning 2.0.0 rules write them.
#include <charconv>
#include <string>

#include "window-shell/context.h"

namespace tovik::shell {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// A numeric part: digits only, no leading zero, fits 64 bits.
base::Result<std::uint64_t> parse_number(std::string_view text, std::string_view what) {
  if (text.empty()) return base::err("empty " + std::string(what) + " version number");
  if (!all_digits(text)) return base::err("invalid " + std::string(what) + " version number \"" + std::string(text) + "\"");
  if (text.size() > 1 && text[0] == '0') {
    return base::err(std::string(what) + " version number \"" + std::string(text) + "\" has a leading zero");
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return base::err(std::string(what) + " version number \"" + std::string(text) + "\" is too large");
  }
  return value;
}

// Dot-separated identifiers of a pre-release or build part: each non-empty,
// of [0-9A-Za-z-]; in a pre-release a numeric identifier has no leading zero.
base::Status check_identifiers(std::string_view part, std::string_view what, bool numeric_no_leading_zero) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id = part.substr(start, dot == std::string_view::npos ? part.npos : dot - start);
    if (id.empty()) return base::err("empty identifier in " + std::string(what));
    for (char c : id) {
      if (!is_identifier_char(c)) {
        return base::err("invalid character in " + std::string(what) + " identifier \"" + std::string(id) + "\"");
      }
    }
    if (numeric_no_leading_zero && id.size() > 1 && id[0] == '0' && all_digits(id)) {
      return base::err(std::string(what) + " identifier \"" + std::string(id) + "\" has a leading zero");
    }
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

base::Result<SemVer> SemVer::parse(std::string_view text) {
  if (text.empty()) return base::err("empty version");
  std::string_view rest = text;
  std::string_view build;
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    if (auto s = check_identifiers(build, "build metadata", false); !s) return base::err(s.error());
  }
  std::string_view pre;
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    if (auto s = check_identifiers(pre, "pre-release", true); !s) return base::err(s.error());
  }

  const auto dot1 = rest.find('.');
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || rest.find('.', dot2 + 1) != std::string_view::npos) {
    return base::err("version \"" + std::string(text) + "\" is not major.minor.patch");
  }
  auto major = parse_number(rest.substr(0, dot1), "major");
  if (!major) return base::err(major.error());
  auto minor = parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
  if (!minor) return base::err(minor.error());
  auto patch = parse_number(rest.substr(dot2 + 1), "patch");
  if (!patch) return base::err(patch.error());

  SemVer v;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  v.pre = std::string(pre);
  v.build = std::string(build);
  return v;
}

}  // namespace tovik::shell
