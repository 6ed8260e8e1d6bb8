#include "window-shell/core/url_percent.h"

#include <array>

namespace tovik::shell::url_detail {
namespace {

// One bit per set for each of the 128 ASCII bytes, built at compile time so
// encoding is a table lookup.
using Table = std::array<unsigned char, 128>;

constexpr unsigned bit(EncodeSet set) { return 1u << static_cast<unsigned>(set); }

constexpr Table make_table() {
  Table t{};
  const auto add = [&t](std::string_view chars, unsigned bits) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= static_cast<unsigned char>(bits);
  };
  const unsigned from_c0 = bit(EncodeSet::kC0Control) | bit(EncodeSet::kFragment) | bit(EncodeSet::kQuery) |
                           bit(EncodeSet::kSpecialQuery) | bit(EncodeSet::kPath) | bit(EncodeSet::kUserinfo);
  for (unsigned c = 0; c < 0x20; ++c) t[c] |= static_cast<unsigned char>(from_c0);
  t[0x7F] |= static_cast<unsigned char>(from_c0);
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

constexpr Table kTable = make_table();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool needs_encoding(unsigned char byte, EncodeSet set) {
  if (byte >= 0x7F) return true;  // DEL and every non-ASCII byte
  return (kTable[byte] & bit(set)) != 0;
}

void append_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  for (char c : bytes) append_encoded(out, static_cast<unsigned char>(c), set);
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace tovik::shell::url_detail
