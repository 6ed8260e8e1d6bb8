/*
 * Decodes base64 in one pass: a table built at compile time classifies each byte, and the loop
 * gathers 6-bit values and writes a byte whenever eight bits are ready.
 */
#include "src/downloads/base64.h"

#include <array>
#include <cstdint>

namespace tovik::app {
namespace {

// The three marks lie above 63, so a single comparison with 64 separates them from real values.
constexpr std::uint8_t kSkip = 0xFD;
constexpr std::uint8_t kEnd = 0xFE;
constexpr std::uint8_t kBad = 0xFF;

// Each byte's 6-bit value, or what the byte means instead.
constexpr std::array<std::uint8_t, 256> kValues = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kBad);
  for (int i = 0; i < 26; ++i) {
    t['A' + i] = static_cast<std::uint8_t>(i);
    t['a' + i] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::uint8_t>(52 + i);
  t['+'] = 62;
  t['/'] = 63;
  for (char c : {'\t', '\n', '\r', ' '}) t[static_cast<unsigned char>(c)] = kSkip;
  t['='] = kEnd;
  return t;
}();

}  // namespace

base::Result<std::string> decode_base64(std::string_view text) {
  // Every four characters give at most three bytes, so this never grows.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* next = out.data();
  std::uint32_t accumulator = 0;
  int pending_bits = 0;
  for (unsigned char c : text) {
    const std::uint8_t value = kValues[c];
    if (value < 64) {
      // For "TWFu", T (19) leaves 6 bits pending. W (22) makes 19 * 64 + 22 = 1238, and 1238 >> 4
      // = 77 is "M", with 4 bits left for the next byte. The mask drops old bits; at most 12 are
      // needed.
      accumulator = ((accumulator << 6) | value) & 0xFFFF;
      if (pending_bits < 2) {
        pending_bits += 6;
      } else {
        pending_bits -= 2;
        *next++ = static_cast<char>(accumulator >> pending_bits);
      }
    } else if (value == kEnd) {
      break;
    } else if (value != kSkip) {
      return base::err("bad base64");
    }
  }
  // The buffer was sized for the longest result, so it is cut to the bytes written.
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

}  // namespace tovik::app
