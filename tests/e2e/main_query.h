// Query values for the probe pages' addresses: everything but the unreserved
// characters percent-encoded, so a nested address stays one value (the
// stand-in refuses a second "?" in a request target).
#pragma once

#include <string>
#include <string_view>

namespace tovik::e2e {

inline std::string query_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace tovik::e2e
