/*
 * Turns the raw host text of a URL into one canonical string. parse_host picks the route: a
 * leading '[' goes through the IPv6 parser and serialiser, other hosts of non-special schemes are
 * checked and encoded as opaque, and the rest are percent-decoded, converted to ASCII and kept as
 * a domain unless the last label is a number, which makes them IPv4. Addresses pass through a
 * binary value, so different spellings of one address give the same text. Failures travel back as
 * error results, and calls share no mutable state.
 */
#include "window-shell/core/url_host.h"

#include <optional>
#include <vector>

#include "base/utf8.h"
#include "window-shell/core/url_idna.h"
#include "window-shell/core/url_percent.h"

namespace tovik::shell::url_detail {
namespace {

constexpr const char* kInvalidIpv4 = "invalid IPv4 address";
constexpr const char* kInvalidIpv6 = "invalid IPv6 address";
constexpr const char* kInvalidDomainChar = "invalid domain character";

bool is_forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Call only after is_hex_digit accepts `c`. Setting bit 0x20 folds upper case to lower, so 'B'
// becomes 'b' and gives 11.
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Splits on '.', keeping empty parts.
std::vector<std::string_view> split_dots(std::string_view s) {
  // The result holds at least one part, even for empty input, so callers may use back().
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// One part of an IPv4 address: decimal, "0x" hex or leading-zero octal. The
// value saturates just above 2^32: anything that large is refused later, and
// saturating keeps long inputs from overflowing.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  unsigned radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    // A bare "0x" leaves no digits and so yields 0.
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    // "010" is read as octal 8 and "08" is refused, while a lone "0" stays decimal.
    part.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t kCap = (std::uint64_t{1} << 32) + 1;
  std::uint64_t value = 0;
  for (char c : part) {
    unsigned digit;
    if (radix == 16) {
      if (!is_hex_digit(c)) return std::nullopt;
      digit = static_cast<unsigned>(hex_value(c));
    } else {
      if (!is_digit(c) || static_cast<unsigned>(c - '0') >= radix) return std::nullopt;
      digit = static_cast<unsigned>(c - '0');
    }
    value = value * radix + digit;
    if (value > kCap) value = kCap;
  }
  return value;
}

// `ok` reports failure, since an empty host also returns an empty string but with `ok` true.
std::string parse_opaque_host(std::string_view input, bool& ok) {
  ok = true;
  for (char c : input) {
    if (is_forbidden_host_char(static_cast<unsigned char>(c))) {
      ok = false;
      return {};
    }
  }
  std::string out;
  out.reserve(input.size());
  append_encoded(out, input, EncodeSet::kC0Control);
  return out;
}

}  // namespace

base::Result<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_dots(input);
  // One trailing dot is allowed, as in "1.2.3.4.". Empty input keeps its single empty part, which
  // the number parser then refuses.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return base::err(kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  numbers.reserve(parts.size());
  for (std::string_view part : parts) {
    const std::optional<std::uint64_t> n = parse_ipv4_number(part);
    if (!n) return base::err(kInvalidIpv4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return base::err(kInvalidIpv4);
  }
  const std::uint64_t last = numbers.back();
  // The last number fills all the bytes the earlier parts leave over. "127.1" has two parts, so 1
  // may go up to 2^24 - 1 and the address is 0x7F000001. With one part the limit is 2^32, which
  // also refuses a saturated value.
  if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return base::err(kInvalidIpv4);
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out += '.';
  }
  return out;
}

base::Result<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece = 0;
  // Index of the first piece after "::", once one has been seen.
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Reads past the end give -1, so lookahead needs no bounds checks. The unsigned cast keeps byte
  // 0xFF distinct from that marker.
  const auto at = [&](std::size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : -1; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return base::err(kInvalidIpv6);
    p += 2;
    // The "::" takes up one piece itself, so it stands for at least one zero piece.
    compress = ++piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return base::err(kInvalidIpv6);
    // The separator after a piece is consumed below, so a colon here is the second of "::". Only
    // one is allowed.
    if (at(p) == ':') {
      if (compress) return base::err(kInvalidIpv6);
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0, length = 0;
    while (length < 4 && at(p) != -1 && is_hex_digit(static_cast<char>(at(p)))) {
      value = value * 16 + static_cast<unsigned>(hex_value(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 tail fills the last two pieces.
      if (length == 0) return base::err(kInvalidIpv6);
      // The digits were read as hex; go back and read them again as decimal.
      p -= length;
      if (piece > 6) return base::err(kInvalidIpv6);
      int numbers_seen = 0;
      while (at(p) != -1) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return base::err(kInvalidIpv6);
          }
        }
        if (at(p) == -1 || !is_digit(static_cast<char>(at(p)))) return base::err(kInvalidIpv6);
        while (at(p) != -1 && is_digit(static_cast<char>(at(p)))) {
          const unsigned number = static_cast<unsigned>(at(p) - '0');
          // The empty optional tells "no digit yet" from a leading zero, so "0" passes but "01" is
          // refused, unlike in parse_ipv4.
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return base::err(kInvalidIpv6);
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return base::err(kInvalidIpv6);
          ++p;
        }
        // Two numbers share a piece: 192 then 168 gives 0xC0A8.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return base::err(kInvalidIpv6);
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single trailing colon is an error; "1::" passes because its second colon is still
      // unread.
      if (at(p) == -1) return base::err(kInvalidIpv6);
    } else if (at(p) != -1) {
      return base::err(kInvalidIpv6);
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces written after "::" to the end, last one first, leaving zeros in the gap.
    // For "1::2", the 2 sits at index 2 with `compress` 2 and `piece` 3, so one swap puts it at
    // index 7.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return base::err(kInvalidIpv6);
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of at least two zero pieces is compressed.
  std::optional<std::size_t> compress;
  // Starting at 1 leaves a lone zero piece uncompressed, and the strict comparison below keeps the
  // first of equal runs.
  std::size_t best = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // The piece before has already written its colon, so one more completes "::"; at index 0
      // both are needed.
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (address[i] >> shift) & 0xF;
      // Skips leading zeros, but the last nibble is written regardless so that a zero piece prints
      // "0".
      if (nibble || started || shift == 0) {
        out += kHex[nibble];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  return out;
}

bool ends_in_a_number(std::string_view ascii_domain) {
  // The last label, ignoring one trailing dot.
  std::string_view rest = ascii_domain;
  if (!rest.empty() && rest.back() == '.') {
    if (rest.size() == 1) return false;
    rest.remove_suffix(1);
  }
  const std::size_t dot = rest.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_digit(c);
  // Digits alone are enough, even where the number syntax fails: "09" is bad octal, yet it must
  // lead to an IPv4 error instead of passing as a domain.
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();
}

base::Result<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return base::err(kInvalidIpv6);
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return base::err(address.error());
    std::string out = "[";
    out += serialize_ipv6(*address);
    out += ']';
    return out;
  }
  if (!special) {
    bool ok;
    std::string host = parse_opaque_host(input, ok);
    if (!ok) return base::err(kInvalidDomainChar);
    return host;
  }
  // Percent-decoding can make ill-formed UTF-8 ("%FF"), which reads as U+FFFD.
  std::string decoded = percent_decode(input);
  if (input.find('%') != std::string_view::npos && !base::is_valid_utf8(decoded)) decoded = base::utf8_lossy(decoded);
  auto ascii = domain_to_ascii(decoded);
  if (!ascii) return ascii;
  if (ends_in_a_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return base::err(address.error());
    return serialize_ipv4(*address);
  }
  return ascii;
}

}  // namespace tovik::shell::url_detail
