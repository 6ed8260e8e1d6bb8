#include "tools/brotli_stored.h"

#include <algorithm>
#include <cstddef>

namespace tovik::tools {
namespace {

// Writes bit fields least significant bit first, as brotli reads them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) out_.push_back(0);
      out_.back() |= std::uint8_t(((value >> i) & 1u) << used_);
      used_ = (used_ + 1) % 8;
    }
  }

  // Pads the current byte with zero bits.
  void align() { used_ = 0; }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;
};

// One meta-block holds at most 2^24 bytes.
constexpr std::size_t kMaxBlock = std::size_t{1} << 24;

}  // namespace

std::vector<std::uint8_t> brotli_stored_stream(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + 8 + data.size() / kMaxBlock * 5);
  BitWriter bits(out);
  bits.put(0, 1);  // window of 2^16 - 16 bytes: enough, as nothing refers back

  for (std::size_t at = 0; at < data.size();) {
    const std::size_t length = std::min(kMaxBlock, data.size() - at);
    const std::uint32_t mlen_minus_one = std::uint32_t(length - 1);
    // The fewest nibbles that hold MLEN - 1: a longer form with a zero top
    // nibble is invalid.
    const int nibbles = mlen_minus_one < (1u << 16) ? 4 : mlen_minus_one < (1u << 20) ? 5 : 6;
    bits.put(0, 1);            // ISLAST: an uncompressed meta-block is never the last
    bits.put(nibbles - 4, 2);  // MNIBBLES
    bits.put(mlen_minus_one, nibbles * 4);
    bits.put(1, 1);  // ISUNCOMPRESSED
    bits.align();
    out.insert(out.end(), data.begin() + at, data.begin() + at + length);
    at += length;
  }

  bits.put(1, 1);  // ISLAST
  bits.put(1, 1);  // ISLASTEMPTY
  return out;
}

}  // namespace tovik::tools
