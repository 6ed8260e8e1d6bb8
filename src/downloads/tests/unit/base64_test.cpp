#include "src/downloads/base64.h"

#include <string>

#include <gtest/gtest.h>

#include "src/downloads/tests/download_test_files.h"

namespace tovik::app {
namespace {

struct DecodeCase {
  const char* name;
  std::string text;
  std::string bytes;  // the result, unless `bad`
  bool bad = false;
};

class DecodeBase64 : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBase64, GivesTheBytesOrRefuses) {
  const DecodeCase& c = GetParam();
  auto decoded = decode_base64(c.text);
  if (c.bad) {
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), "bad base64");
  } else {
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, c.bytes);
  }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBase64,
    testing::Values(DecodeCase{"Empty", "", ""},
                    DecodeCase{"ThreeBytes", "QUJD", "ABC"},
                    DecodeCase{"Padded", "QQ==", "A"},
                    DecodeCase{"NothingAfterPaddingIsRead", "QQ==-_\x80!", "A"},
                    DecodeCase{"StopsAtTheFirstEqualsSign", "QUJD=REVG", "ABC"},
                    DecodeCase{"PaddingIsOptional", "QQ", "A"},
                    DecodeCase{"LoneCharacterAddsNothing", "Q", ""},
                    DecodeCase{"LoneCharacterAfterAGroup", "QUJDR", "ABC"},
                    DecodeCase{"LeftoverBitsNeedNotBeZero", "QR", "A"},
                    DecodeCase{"BlanksAndLineBreaksAreSkipped", " Q\tU\r\nJ D\n", "ABC"},
                    DecodeCase{"PlusAndSlash", "+/+/", "\xfb\xff\xbf"},
                    DecodeCase{"OnlyEquals", "=", ""},
                    DecodeCase{"UrlSafeMinus", "QUJ-", "", true},
                    DecodeCase{"UrlSafeUnderscore", "QU_D", "", true},
                    DecodeCase{"OtherControlCharacter", "QU\vJD", "", true},
                    DecodeCase{"NulByte", "QU\0JD"s, "", true},
                    DecodeCase{"ByteOf128", "QUJD\x80", "", true},
                    DecodeCase{"ByteOf255", "\xff", "", true},
                    DecodeCase{"NonAsciiLetter", "QUJ\xc3\xa9", "", true}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodeBase64Bytes, EveryByteValueAndEveryTailLength) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (std::size_t cut = 0; cut < 4; ++cut) {
    const std::string bytes = all.substr(cut);
    auto decoded = decode_base64(test_files::encode_base64(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytes) << "length " << bytes.size();
  }
}

TEST(DecodeBase64Bytes, LineBreaksEvery76CharactersChangeNothing) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  const std::string flat = test_files::encode_base64(bytes);
  std::string wrapped;
  for (std::size_t i = 0; i < flat.size(); i += 76) wrapped += flat.substr(i, 76) + "\r\n";
  auto decoded = decode_base64(wrapped);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, bytes);
}

}  // namespace
}  // namespace tovik::app
