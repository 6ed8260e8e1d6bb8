// URL patterns by the URL Pattern standard: constructor strings without a base
// URL ("https://*.example.com/app/*"), or their components given one by one,
// compiled once and matched against parsed URLs. Regexp groups are supported
// for what std::regex's ECMAScript grammar accepts (no look-behind, no named
// groups, no Unicode property escapes). Case-sensitive matching only.
// Pure; compiled patterns are immutable and may be shared between threads.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window-shell/core/url_pattern_parts.h"
#include "window-shell/url.h"

namespace tovik::shell {

enum class UrlComponent : std::size_t { Protocol, Username, Password, Hostname, Port, Pathname, Search, Hash };
inline constexpr std::size_t kUrlComponentCount = 8;
// "protocol", "username", ... as the standard names them.
std::string_view url_component_name(UrlComponent component);

// A pattern's components before compiling; an absent one matches anything.
struct UrlPatternInit {
  std::array<std::optional<std::string>, kUrlComponentCount> components;
  std::optional<std::string>& operator[](UrlComponent c) { return components[static_cast<std::size_t>(c)]; }
  const std::optional<std::string>& operator[](UrlComponent c) const {
    return components[static_cast<std::size_t>(c)];
  }
};

// Splits a constructor string into components by the standard's state
// machine. A string without a protocol fails (there is no base URL). A string
// that names a host name but no port gets the port "": only the scheme's
// default port.
base::Result<UrlPatternInit> parse_url_pattern_constructor_string(std::string_view input);

struct UrlPatternComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;  // in group order
};

struct UrlPatternResult {
  std::array<UrlPatternComponentResult, kUrlComponentCount> components;
  const UrlPatternComponentResult& operator[](UrlComponent c) const {
    return components[static_cast<std::size_t>(c)];
  }
};

using UrlComponentValues = std::array<std::string, kUrlComponentCount>;

class UrlPattern {
 public:
  // Parses and compiles a constructor string.
  static base::Result<UrlPattern> compile(std::string_view constructor_string);
  // Compiles components; absent ones become "*".
  static base::Result<UrlPattern> create(const UrlPatternInit& init);

  // Whether `url` matches, without collecting the groups: the access check
  // asks this for every remote page call.
  bool test(const Url& url) const;
  std::optional<UrlPatternResult> exec(const Url& url) const;
  // Matches component values as a URL holds them (no "?" or "#" in front).
  std::optional<UrlPatternResult> exec(const UrlComponentValues& values) const;

  // The normalised pattern string of one component ("*" for a wildcard).
  const std::string& pattern(UrlComponent c) const { return component(c).pattern_string(); }
  bool has_regexp_groups() const;

 private:
  const url_pattern::Component& component(UrlComponent c) const { return components_[static_cast<std::size_t>(c)]; }
  std::array<url_pattern::Component, kUrlComponentCount> components_;
};

// The component values of a parsed URL that patterns match against.
UrlComponentValues url_component_values(const Url& url);

}  // namespace tovik::shell
