// Percent-encoding and -decoding for the URL parser: the encode sets that the
// parser applies to each component, byte by byte. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::shell::url_detail {

// The encode sets, each a superset of the one before it except where noted.
// Every set also encodes every byte above 0x7E, so UTF-8 sequences of
// non-ASCII characters always come out as %XX triples.
enum class EncodeSet {
  kC0Control,     // C0 controls
  kFragment,      // C0 + space " < > `
  kQuery,         // C0 + space " # < >
  kSpecialQuery,  // query + '
  kPath,          // query + ? ^ ` { }
  kUserinfo,      // path + / : ; = @ [ \ ] |
};

// True when `byte` must be written as %XX in a component of `set`.
bool needs_encoding(unsigned char byte, EncodeSet set);

// Appends `byte` to `out`, as %XX (upper-case hex) when the set asks for it.
inline void append_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (!needs_encoding(byte, set)) {
    out += static_cast<char>(byte);
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// Replaces every %XX triple (either case) by its byte; a "%" that is not
// followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace tovik::shell::url_detail
