/*
 * Mixes the input into four 64-bit words, eight bytes at a time, then runs finalisation twice to
 * draw two output halves from the same state. The build-time layout and the lookup both depend on
 * the exact result, so changing any step here would move keys to other slots.
 */
#include "assets/siphash.h"

#include <cstddef>

namespace tovik::assets {
namespace {

// b must lie between 1 and 63, as a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }

  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }

  void absorb(std::uint64_t m, int compression_rounds) {
    v3 ^= m;
    rounds(compression_rounds);
    v0 ^= m;
  }

  std::uint64_t word() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// Assembles up to 8 bytes lowest first, whatever the machine's byte order: 01 02 gives 0x0201.
std::uint64_t load_le(const unsigned char* p, std::size_t n) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= std::uint64_t{p[i]} << (8 * i);
  return m;
}

}  // namespace

Hash128 siphash128(int compression_rounds, int finalization_rounds, std::uint64_t k0,
                   std::uint64_t k1, std::string_view bytes) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  s.v1 ^= 0xee;  // the 128-bit output variant

  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // For 13 bytes whole is 8, leaving 5 for the last word.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(load_le(p + i, 8), compression_rounds);
  // The last word carries the length's low byte in its top byte.
  const std::uint64_t last =
      load_le(p + whole, bytes.size() - whole) | (std::uint64_t{bytes.size() & 0xff} << 56);
  // Absorbed even when no bytes remain, so the length always counts.
  s.absorb(last, compression_rounds);

  s.v2 ^= 0xee;
  s.rounds(finalization_rounds);
  Hash128 out;
  out.low = s.word();
  s.v1 ^= 0xdd;
  s.rounds(finalization_rounds);
  out.high = s.word();
  return out;
}

}  // namespace tovik::assets
