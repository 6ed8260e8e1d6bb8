// A URL parser that follows the WHATWG URL Standard: absolute URLs, resolution
// against a base, normalised serialisation, host names to ASCII through IDNA.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::shell {

class Url {
 public:
  // Parses `input` (UTF-8) against `base` when given. Failures are short texts:
  // "relative URL without a base", "empty host", "invalid port number",
  // "invalid IPv4 address", "invalid IPv6 address", "invalid domain character",
  // "invalid international domain name".
  static base::Result<Url> parse(std::string_view input, const Url* base = nullptr);

  // The normalised serialisation ("href").
  const std::string& href() const { return href_; }
  // The scheme without its ":" ("https"), always lower case.
  std::string_view scheme() const;
  std::string_view username() const;
  std::string_view password() const;
  // The serialised host (lower-case domain, dotted IPv4, bracketed IPv6, or an
  // opaque host), or nothing when the URL has no host. An empty host ("file:///")
  // is present and empty.
  std::optional<std::string_view> host() const;
  // The port when it is given and not the scheme's default.
  std::optional<std::uint16_t> port() const;
  // The serialised path ("/a/b", or the opaque path of "mailto:x").
  std::string_view path() const;
  // Query and fragment without their "?" / "#"; nothing when absent.
  std::optional<std::string_view> query() const;
  std::optional<std::string_view> fragment() const;
  bool has_opaque_path() const { return opaque_path_; }
  // The ASCII serialisation of the origin: "https://host[:port]", or "null".
  std::string origin() const;

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class UrlParser;
  std::string href_;
  // Offsets into href_ of each component; see url.cpp.
  std::uint32_t scheme_end_ = 0;       // index of ':'
  std::uint32_t username_begin_ = 0, username_end_ = 0;
  std::uint32_t password_begin_ = 0, password_end_ = 0;
  std::uint32_t host_begin_ = 0, host_end_ = 0;
  std::uint32_t path_begin_ = 0, path_end_ = 0;
  std::optional<std::uint32_t> query_begin_;     // index after '?'
  std::optional<std::uint32_t> fragment_begin_;  // index after '#'
  std::optional<std::uint16_t> port_;
  bool has_host_ = false;
  bool opaque_path_ = false;
};

}  // namespace tovik::shell
