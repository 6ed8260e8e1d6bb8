#include "tools/brotli_stored.h"

#include <vector>

#include <brotli/decode.h>
#include <gtest/gtest.h>

namespace tovik::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> decode(const Bytes& stream, std::size_t expected) {
  Bytes out(expected + 16);
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

TEST(BrotliStored, DecodesBackAtEveryLengthForm) {
  // Lengths around the 4-, 5- and 6-nibble forms of a meta-block's length,
  // and past one meta-block's limit of 2^24 bytes.
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{65537},
                             std::size_t{1} << 20, (std::size_t{1} << 20) + 1, (std::size_t{1} << 24) + 3}) {
    Bytes plain(length);
    for (std::size_t i = 0; i < length; ++i) plain[i] = std::uint8_t(i * 31 + (i >> 9));
    const Bytes stream = brotli_stored_stream(plain);
    const auto got = decode(stream, length);
    ASSERT_TRUE(got) << length;
    EXPECT_EQ(*got, plain) << length;
  }
}

TEST(BrotliStored, StoresWithoutCompressing) {
  // A run of one byte would compress to almost nothing; stored, it keeps its
  // size plus a few header bytes.
  const Bytes plain(110000, 'a');
  const Bytes stream = brotli_stored_stream(plain);
  EXPECT_EQ(stream.size(), plain.size() + 5);
  EXPECT_EQ(Bytes(stream.begin() + 4, stream.end() - 1), plain);
}

}  // namespace
}  // namespace tovik::tools
