#include "window-shell/core/url_pattern_canonical.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"
#include "window-shell/core/url_host.h"
#include "window-shell/core/url_pattern_parts.h"
#include "window-shell/core/url_percent.h"
#include "window-shell/url.h"

namespace tovik::shell::url_pattern {
namespace {

using url_detail::EncodeSet;

// A throw-away host and scheme for running a path through the parser.
constexpr std::string_view kDummyOrigin = "https://dummy.invalid";

// UTF-8 percent-encoding of `value` (which is UTF-8) with one of the URL
// parser's encode sets.
std::string percent_encode(std::string_view value, EncodeSet set) {
  std::string out;
  url_detail::append_encoded(out, value, set);
  return out;
}

// The URL parser drops tab and newline anywhere in its input, so every
// callback that stands for a run of the parser does the same.
std::string without_tab_or_newline(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return std::find(kSpecialSchemes.begin(), kSpecialSchemes.end(), scheme) != kSpecialSchemes.end();
}

bool protocol_matches_special_scheme(const Component& protocol) {
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(),
                     [&](std::string_view scheme) { return protocol.test(scheme); });
}

std::optional<std::string_view> default_port_of(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return std::nullopt;
}

base::Result<std::string> canonicalize_protocol(std::string_view raw) {
  const std::string value = without_tab_or_newline(raw);
  if (value.empty()) return std::string();
  // What the scheme states of the URL parser accept and how they store it.
  if (!is_ascii_alpha(value[0])) return base::err("invalid protocol in pattern");
  for (char c : value) {
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') {
      return base::err("invalid protocol in pattern");
    }
  }
  return base::ascii_lowercase(value);
}

base::Result<std::string> canonicalize_username(std::string_view value) {
  return percent_encode(value, EncodeSet::kUserinfo);
}

base::Result<std::string> canonicalize_password(std::string_view value) {
  return percent_encode(value, EncodeSet::kUserinfo);
}

base::Result<std::string> canonicalize_hostname(std::string_view raw) {
  std::string value = without_tab_or_newline(raw);
  if (value.empty()) return std::string();
  // The host state of the parser, run on its own: a "/", "?", "#" or "\\"
  // ends the host and what follows is not looked at; a ":" outside brackets
  // (a port) is no part of a host name.
  bool in_brackets = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '[') in_brackets = true;
    if (c == ']') in_brackets = false;
    // "@" would turn what precedes it into user information below.
    if ((c == ':' && !in_brackets) || c == '@') return base::err("invalid hostname in pattern");
    if (c == '/' || c == '?' || c == '#' || c == '\\') {
      value.resize(i);
      break;
    }
  }
  if (value.empty()) return base::err("invalid hostname in pattern");
  // What is left is the host text the parser would have read; its host
  // parser takes a fragment of a name (".example.com") as it is, lower-cased.
  auto host = url_detail::parse_host(value, true);
  if (!host) return base::err("invalid hostname in pattern");
  return host;
}

base::Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (!is_ascii_hex(c) && c != '[' && c != ']' && c != ':') return base::err("invalid IPv6 hostname in pattern");
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

base::Result<std::string> canonicalize_port(std::string_view raw, std::optional<std::string_view> protocol) {
  const std::string value = without_tab_or_newline(raw);
  if (value.empty()) return std::string();
  // The port state of the URL parser under a state override: the leading
  // digits count, anything after them is dropped, no digit at all fails.
  std::size_t digits = 0;
  while (digits < value.size() && is_ascii_digit(value[digits])) ++digits;
  if (digits == 0) return base::err("invalid port in pattern");
  std::uint32_t port = 0;
  for (char c : value.substr(0, digits)) {
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    if (port > 65535) return base::err("invalid port in pattern");
  }
  std::string text = std::to_string(port);
  if (protocol && default_port_of(*protocol) == text) return std::string();
  return text;
}

base::Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value[0] == '/';
  // Without a leading "/" the text is a path fragment: "/-" keeps the parser
  // from treating it as a whole segment ("." or "..").
  std::string path = leading_slash ? std::string(value) : "/-" + std::string(value);
  // "?" and "#" belong to the path here, and trailing spaces must survive the
  // parser's trimming of its input; encode them as the path state would.
  std::string prepared;
  for (unsigned char c : without_tab_or_newline(path)) {
    if (c == '?' || c == '#' || c <= 0x20) url_detail::append_percent_escape(prepared, c);
    else prepared += static_cast<char>(c);
  }
  auto url = Url::parse(std::string(kDummyOrigin) + prepared);
  if (!url) return base::err("invalid pathname in pattern");
  std::string result(url->path());
  if (!leading_slash) result.erase(0, 2);
  return result;
}

base::Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  return percent_encode(value, EncodeSet::kC0Control);
}

base::Result<std::string> canonicalize_search(std::string_view value) {
  return percent_encode(without_tab_or_newline(value), EncodeSet::kSpecialQuery);
}

base::Result<std::string> canonicalize_hash(std::string_view value) {
  return percent_encode(without_tab_or_newline(value), EncodeSet::kFragment);
}

}  // namespace tovik::shell::url_pattern
