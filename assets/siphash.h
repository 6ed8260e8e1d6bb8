// SipHash with 128-bit output, the keyed hash behind the embedded asset
// table's perfect hash. Shared by the build tool that lays the table out and
// the run-time lookup, so both place a key in the same slot.
// Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace tovik::assets {

// The two 64-bit halves of a 128-bit SipHash result: `low` is the first
// finalisation word (bytes 0..7 of the output), `high` the second.
struct Hash128 {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

// SipHash-c-d with 128-bit output over `bytes`, keyed with (k0, k1).
Hash128 siphash128(int compression_rounds, int finalization_rounds, std::uint64_t k0,
                   std::uint64_t k1, std::string_view bytes);

// SipHash-1-3, the variant the asset table uses.
inline Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  return siphash128(1, 3, k0, k1, bytes);
}

}  // namespace tovik::assets
