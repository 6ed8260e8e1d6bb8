#include "window-shell/core/url_pattern_canonical.h"

#include <cstdint>

#include "base/text.h"
#include "base/utf8.h"
#include "window-shell/url.h"

namespace tovik::shell::url_pattern {
namespace {

// A throw-away host and scheme for running one component through the parser.
constexpr std::string_view kDummyOrigin = "https://dummy.invalid";
constexpr std::string_view kHttps = "https://";

enum class EncodeSet { C0Control, Fragment, SpecialQuery, Userinfo };

bool in_set(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  std::string_view extra;
  switch (set) {
    case EncodeSet::C0Control: return false;
    case EncodeSet::Fragment: extra = " \"<>`"; break;
    case EncodeSet::SpecialQuery: extra = " \"#<>'"; break;
    case EncodeSet::Userinfo: extra = " \"#<>?^`{}/:;=@[\\]|"; break;
  }
  return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

void append_percent_encoded(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// UTF-8 percent-encoding of `value` (which is UTF-8) with one of the URL
// Standard's percent-encode sets.
std::string percent_encode(std::string_view value, EncodeSet set) {
  std::string out;
  for (unsigned char c : value) {
    if (in_set(c, set)) append_percent_encoded(out, c);
    else out += static_cast<char>(c);
  }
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

// Forbidden domain code points that are ASCII, and "%": a name with one of
// these is left to the parser (which percent-decodes, then refuses them).
bool is_forbidden_in_hostname(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  return std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The host parser reads a name whose last label looks like a number as an
// IPv4 address; such names must go through the parser.
bool ends_in_number_like(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::string_view last = host.substr(host.rfind('.') == std::string_view::npos ? 0 : host.rfind('.') + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && is_ascii_digit(c);
  if (digits) return true;
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    for (char c : last.substr(2)) {
      if (!is_ascii_hex(c)) return false;
    }
    return true;
  }
  return false;
}

bool has_punycode_label(std::string_view host) {
  std::size_t start = 0;
  for (;;) {
    std::string_view label = host.substr(start, host.find('.', start) - start);
    if (label.size() >= 4 && base::ascii_lowercase(label.substr(0, 4)) == "xn--") return true;
    std::size_t dot = host.find('.', start);
    if (dot == std::string_view::npos) return false;
    start = dot + 1;
  }
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "ftp" || scheme == "file" || scheme == "http" || scheme == "https" || scheme == "ws" ||
         scheme == "wss";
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
  return percent_encode(value, EncodeSet::Userinfo);
}

base::Result<std::string> canonicalize_password(std::string_view value) {
  return percent_encode(value, EncodeSet::Userinfo);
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
  // Plain ASCII names are only lower-cased by the host parser. The fixed text
  // of a pattern is often a fragment of a name (".example.com"), so it is not
  // handed to the parser when that is all the parser would do.
  bool plain = is_ascii(value) && !ends_in_number_like(value) && !has_punycode_label(value);
  for (unsigned char c : value) plain = plain && !is_forbidden_in_hostname(c);
  if (plain) return base::ascii_lowercase(value);
  auto url = Url::parse(std::string(kHttps) + value + "/");
  if (!url || !url->host()) return base::err("invalid hostname in pattern");
  return std::string(*url->host());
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
    if (c == '?' || c == '#' || c <= 0x20) append_percent_encoded(prepared, c);
    else prepared += static_cast<char>(c);
  }
  auto url = Url::parse(std::string(kDummyOrigin) + prepared);
  if (!url) return base::err("invalid pathname in pattern");
  std::string result(url->path());
  if (!leading_slash) result.erase(0, 2);
  return result;
}

base::Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  return percent_encode(value, EncodeSet::C0Control);
}

base::Result<std::string> canonicalize_search(std::string_view value) {
  return percent_encode(without_tab_or_newline(value), EncodeSet::SpecialQuery);
}

base::Result<std::string> canonicalize_hash(std::string_view value) {
  return percent_encode(without_tab_or_newline(value), EncodeSet::Fragment);
}

}  // namespace tovik::shell::url_pattern
