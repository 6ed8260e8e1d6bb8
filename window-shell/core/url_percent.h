// Percent-encoding and -decoding for the URL parser: the encode sets that the
// parser applies to each component, byte by byte. Pure; any thread.
#pragma once

#include <array>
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

namespace percent_table {
// One bit per set for each of the 128 ASCII bytes, built at compile time so
// that the test is a lookup the compiler can inline.
using Table = std::array<unsigned char, 128>;

constexpr unsigned bit(EncodeSet set) { return 1u << static_cast<unsigned>(set); }

constexpr Table make() {
  Table t{};
  const auto add = [&t](std::string_view chars, unsigned bits) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= static_cast<unsigned char>(bits);
  };
  const unsigned from_c0 = bit(EncodeSet::kC0Control) | bit(EncodeSet::kFragment) | bit(EncodeSet::kQuery) |
                           bit(EncodeSet::kSpecialQuery) | bit(EncodeSet::kPath) | bit(EncodeSet::kUserinfo);
  for (unsigned c = 0; c < 0x20; ++c) t[c] |= static_cast<unsigned char>(from_c0);
  const unsigned from_query = bit(EncodeSet::kQuery) | bit(EncodeSet::kSpecialQuery) | bit(EncodeSet::kPath) |
                              bit(EncodeSet::kUserinfo);
  add(" \"#<>", from_query);
  add(" \"<>`", bit(EncodeSet::kFragment));
  add("'", bit(EncodeSet::kSpecialQuery));
  const unsigned from_path = bit(EncodeSet::kPath) | bit(EncodeSet::kUserinfo);
  add("?^`{}", from_path);
  add("/:;=@[\\]|", bit(EncodeSet::kUserinfo));
  return t;
}

inline constexpr Table kTable = make();
}  // namespace percent_table

// True when `byte` must be written as %XX in a component of `set`.
inline bool needs_encoding(unsigned char byte, EncodeSet set) {
  if (byte >= 0x7F) return true;  // DEL and every non-ASCII byte
  return (percent_table::kTable[byte] & percent_table::bit(set)) != 0;
}

// Appends `byte` as %XX (upper-case hex).
inline void append_percent_escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Appends `byte` to `out`, as %XX when the set asks for it.
inline void append_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (needs_encoding(byte, set)) {
    append_percent_escape(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
}

void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// Replaces every %XX triple (either case) by its byte; a "%" that is not
// followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace tovik::shell::url_detail
