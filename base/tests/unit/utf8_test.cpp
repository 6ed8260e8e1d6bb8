#include "base/utf8.h"

#include <gtest/gtest.h>

namespace tovik::base {
namespace {

TEST(Utf8, ValidationRejectsEveryIllFormedShape) {
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xD8\xA2\xD9\x85\xD9\x88\xD8\xB2\xD8\xB4", true},  // Persian letters
      {"\xF0\x9F\x98\x80", true},                          // U+1F600
      {"\xF4\x8F\xBF\xBF", true},                          // U+10FFFF
      {"\x80", false},                                     // lone continuation
      {"\xC0\xAF", false},                                 // overlong "/"
      {"\xE0\x80\xAF", false},                             // overlong
      {"\xED\xA0\x80", false},                             // surrogate U+D800
      {"\xF4\x90\x80\x80", false},                         // above U+10FFFF
      {"\xE2\x82", false},                                 // truncated
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, LossyReplacesEachMaximalIllFormedSubpart) {
  EXPECT_EQ(utf8_lossy("a\x80" "b"), "a\xEF\xBF\xBD" "b");
  // A truncated three-byte sequence is one subpart, then the next byte stands alone.
  EXPECT_EQ(utf8_lossy("\xE2\x82z"), "\xEF\xBF\xBDz");
  // Each byte of a surrogate encoding is its own subpart.
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_lossy("ok \xC3\xA9"), "ok \xC3\xA9");
}

TEST(Utf8, PrefixCountsScalarValuesNotBytes) {
  EXPECT_EQ(utf8_prefix("abcdef", 3), "abc");
  EXPECT_EQ(utf8_prefix("ab", 3), "ab");
  // Two-byte letters: three of them are six bytes.
  EXPECT_EQ(utf8_prefix("\xD8\xA2\xD9\x85\xD9\x88\xD8\xB2", 3), "\xD8\xA2\xD9\x85\xD9\x88");
  EXPECT_EQ(utf8_prefix("\xF0\x9F\x98\x80x", 1), "\xF0\x9F\x98\x80");
}

TEST(Utf8, Utf16LengthCountsPairsAsTwo) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("abc"), 3u);
  EXPECT_EQ(utf16_length("\xC3\xA9\xE4\xB8\x80"), 2u);        // two and three bytes: one unit each
  EXPECT_EQ(utf16_length("a\xF0\x9F\x98\x80" "b"), 4u);       // a pair in the middle
  EXPECT_EQ(utf16_length("\xF4\x8F\xBF\xBF"), 2u);            // U+10FFFF
}

TEST(Utf8, DecodeAndEncodeRoundTrip) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const std::u32string scalars = decode_utf8(text);
  EXPECT_EQ(scalars, (std::u32string{U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}));
  EXPECT_EQ(encode_utf8(scalars), text);
}

}  // namespace
}  // namespace tovik::base
