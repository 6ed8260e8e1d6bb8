#include "window-shell/core/url_idna.h"

#include <idn2.h>

#include <memory>
#include <optional>

#include "base/text.h"
#include "base/utf8.h"
#include "window-shell/core/url_punycode.h"

namespace tovik::shell::url_detail {
namespace {

// libidn2 implements IDNA2008 with the UTS #46 mapping in front. The URL
// Standard asks for UTS #46 alone, which differs in a few ways that we make
// up for here:
// - no limits on label or domain length, and empty labels are fine: we hand
//   libidn2 one label at a time and, for labels it finds too long, assemble
//   the result ourselves (below);
// - hyphens anywhere ("-a", "a-", "ab--c") are fine: same remedy;
// - "xn--" labels are checked by decoding them and encoding the result again.
// What remains different: IDNA2008 refuses many symbols that UTS #46 allows
// (emoji, maths signs), and libidn2's mapping tables are older than the
// standard's; those inputs fail here.

constexpr const char* kInvalidIdn = "invalid international domain name";
constexpr const char* kInvalidDomainChar = "invalid domain character";
constexpr std::string_view kAcePrefix = "xn--";

bool is_forbidden_domain_char(unsigned char c) {
  switch (c) {
    case '#': case '/': case ':': case '<': case '>': case '?': case '@': case '[': case '\\':
    case ']': case '^': case '|': case '%': case ' ':
      return true;
    default:
      return c <= 0x1F || c == 0x7F;
  }
}

bool is_ascii(std::u32string_view s) {
  for (char32_t c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool has_ace_prefix(std::string_view label) {
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' && label[2] == '-' &&
         label[3] == '-';
}

bool has_ace_label(std::string_view domain) {
  for (std::size_t start = 0;;) {
    const std::size_t dot = domain.find('.', start);
    if (has_ace_prefix(domain.substr(start, dot == std::string_view::npos ? dot : dot - start))) return true;
    if (dot == std::string_view::npos) return false;
    start = dot + 1;
  }
}

// UTS #46 treats these as label separators, like ".".
bool is_dot(char32_t c) { return c == U'.' || c == U'\u3002' || c == U'\uFF0E' || c == U'\uFF61'; }

std::string narrow(std::u32string_view ascii) {
  std::string out;
  out.reserve(ascii.size());
  for (char32_t c : ascii) out += static_cast<char>(c);
  return out;
}

// libidn2 on one label (UTF-8): its A-label, or its error code.
int idn2_label(const std::string& label, std::string& out) {
  char* result = nullptr;
  const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(label.c_str()),
                                reinterpret_cast<uint8_t**>(&result), IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  std::unique_ptr<char, decltype(&idn2_free)> owned(result, &idn2_free);
  if (rc == IDN2_OK && result) out = result;
  return rc;
}

// The mapped Unicode form of an ACE or ASCII label from libidn2.
std::optional<std::u32string> unicode_of(std::string_view ascii_label) {
  if (!has_ace_prefix(ascii_label)) return base::decode_utf8(ascii_label);
  return punycode_decode(ascii_label.substr(kAcePrefix.size()));
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The mapped form of one non-ASCII piece of a label. A piece in the middle of
// a label may begin with a combining mark, which libidn2 refuses on its own;
// it is then mapped behind a "0", which composes with nothing, and the "0"
// is taken off again.
std::optional<std::u32string> map_piece(std::u32string_view piece, bool at_label_start) {
  std::string ace;
  if (idn2_label(base::encode_utf8(piece), ace) != IDN2_OK) {
    std::string behind_zero(1, '0');
    behind_zero += base::encode_utf8(piece);
    if (at_label_start || idn2_label(behind_zero, ace) != IDN2_OK) return std::nullopt;
    auto unicode = unicode_of(ace);
    if (!unicode || unicode->empty() || unicode->front() != U'0') return std::nullopt;
    return unicode->substr(1);
  }
  return unicode_of(ace);
}

// For a label that libidn2 refuses only for its hyphens or its length: map it
// in pieces, each a single ASCII character other than a letter, a letter with
// the non-ASCII characters after it, or a run of non-ASCII characters.
// Nothing composes with or reorders around a digit or a hyphen, and a letter
// only combines with what follows it, so mapping and normalising the pieces
// one by one gives the same text as doing the whole label at once, while each
// piece is short and has no hyphen in it.
std::optional<std::u32string> map_in_pieces(std::u32string_view label) {
  std::u32string mapped;
  std::size_t start = 0;
  while (start < label.size()) {
    const char32_t first = label[start];
    std::size_t end = start + 1;
    if (first >= 0x80 || is_ascii_letter(first)) {
      while (end < label.size() && label[end] >= 0x80) ++end;
    }
    const std::u32string_view piece = label.substr(start, end - start);
    if (is_ascii(piece)) {
      for (char32_t c : piece) mapped += c >= U'A' && c <= U'Z' ? c + 32 : c;
    } else {
      auto unicode = map_piece(piece, start == 0);
      if (!unicode) return std::nullopt;
      mapped += *unicode;
    }
    start = end;
  }
  return mapped;
}

bool is_hyphen_or_length_error(int rc) {
  return rc == IDN2_2HYPHEN || rc == IDN2_HYPHEN_STARTEND || rc == IDN2_TOO_BIG_LABEL ||
         rc == IDN2_PUNYCODE_BIG_OUTPUT || rc == IDN2_TOO_BIG_DOMAIN;
}

// One non-empty label that holds non-ASCII characters, or that is an ACE
// label to check, to its ASCII form.
std::optional<std::string> label_to_ascii(std::u32string_view label) {
  std::string ace;
  const int rc = idn2_label(base::encode_utf8(label), ace);
  if (rc == IDN2_OK) return ace;
  if (!is_hyphen_or_length_error(rc)) return std::nullopt;
  auto mapped = map_in_pieces(label);
  if (!mapped) return std::nullopt;
  if (is_ascii(*mapped)) return narrow(*mapped);
  auto encoded = punycode_encode(*mapped);
  if (!encoded) return std::nullopt;
  encoded->insert(0, kAcePrefix);
  return encoded;
}

// An ACE label must decode to a non-ASCII label already in its mapped form:
// encoding the decoded text again must give back the same label.
bool is_valid_ace_label(const std::string& lower_label) {
  auto decoded = punycode_decode(std::string_view(lower_label).substr(kAcePrefix.size()));
  if (!decoded || decoded->empty() || is_ascii(*decoded)) return false;
  auto again = label_to_ascii(*decoded);
  return again && *again == lower_label;
}

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
  const std::u32string text = base::decode_utf8(domain);
  std::string out;
  out.reserve(domain.size());
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < text.size() && !is_dot(text[end])) ++end;
    const std::u32string_view label = std::u32string_view(text).substr(start, end - start);
    if (is_ascii(label)) {
      std::string lower = base::ascii_lowercase(narrow(label));
      if (has_ace_prefix(lower) && !is_valid_ace_label(lower)) return std::nullopt;
      out += lower;
    } else {
      auto ascii = label_to_ascii(label);
      // A label that maps to something with a dot in it ("⒈") is refused, and
      // one that maps to an ACE label ("ｘｎ--...") must be a valid one, the
      // same as if it had been given in ASCII.
      if (!ascii || ascii->find('.') != std::string::npos) return std::nullopt;
      if (has_ace_prefix(*ascii) && !is_valid_ace_label(*ascii)) return std::nullopt;
      out += *ascii;
    }
    if (end == text.size()) return out;
    out += '.';
    start = end + 1;
  }
}

}  // namespace

base::Result<std::string> domain_to_ascii(std::string_view domain) {
  // A NUL would cut libidn2's C strings short; no domain may hold one anyway.
  if (domain.find('\0') != std::string_view::npos) return base::err(kInvalidDomainChar);
  std::string result;
  if (is_ascii(domain) && !has_ace_label(domain)) {
    // The common case: plain ASCII without ACE labels only needs lower case.
    result = base::ascii_lowercase(domain);
  } else {
    auto ascii = uts46_to_ascii(domain);
    if (!ascii) return base::err(kInvalidIdn);
    result = std::move(*ascii);
  }
  if (result.empty()) return base::err(kInvalidIdn);
  for (char c : result) {
    if (is_forbidden_domain_char(static_cast<unsigned char>(c))) return base::err(kInvalidDomainChar);
  }
  return result;
}

}  // namespace tovik::shell::url_detail
