/*
 * Checks what parse_page_json accepts, repairs and refuses. Lone surrogate escapes are replaced
 * and the rest of the value is kept, while malformed text and nesting beyond kMaxPageJsonDepth
 * give an empty result.
 */
#include "window-shell/core/page_json.h"

#include <string>

#include <gtest/gtest.h>

namespace tovik::shell {
namespace {

using nlohmann::json;

// Writes all the openers, then all the closers: nested(2) is "[[]]".
std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(PageJson, LoneSurrogatesBecomeTheReplacementCharacter) {
  struct Case {
    const char* text;
    json value;
  };
  // The raw strings leave the escapes for the parser to read. The first expected value is split in
  // two literals because "b" is a hex digit and would be taken into "\xBD".
  const Case cases[] = {
      {R"("a\ud800b")", "a\xEF\xBF\xBD" "b"},
      {R"("\udc00")", "\xEF\xBF\xBD"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},               // a pair stays one character
      {R"("\ud83d\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // a high one before a pair
      {R"("\ude00\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // the wrong order is two lone ones
      {R"("\\ud800")", "\\ud800"},                                // an escaped backslash, no escape
      {R"({"k\ud800": ["\udbff", 1]})", {{"k\xEF\xBF\xBD", {"\xEF\xBF\xBD", 1}}}},
      {R"("\u00e9\n\"")", "\xC3\xA9\n\""},
  };
  for (const auto& c : cases) {
    auto value = parse_page_json(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

TEST(PageJson, NestingIsBoundedBeforeAnythingIsBuilt) {
  EXPECT_EQ(parse_page_json(nested(kMaxPageJsonDepth)), json::parse(nested(kMaxPageJsonDepth)));
  EXPECT_FALSE(parse_page_json(nested(kMaxPageJsonDepth + 1)));
  EXPECT_FALSE(parse_page_json(nested(100000, "{\"a\":", "}")));
  // Brackets inside strings are text, and closing levels gives room again.
  EXPECT_TRUE(parse_page_json("[\"" + std::string(2000, '[') + "\"]"));
  // The escaped quote must not end the string for the depth count, or the 2000 brackets after it
  // would count as levels.
  EXPECT_TRUE(parse_page_json("[\"\\\"" + std::string(2000, '[') + "\"]"));
  // One outer level plus kMaxPageJsonDepth - 1 is exactly the limit, twice over. A count that
  // never went down would reach 2 * kMaxPageJsonDepth - 1.
  EXPECT_TRUE(parse_page_json("[" + nested(kMaxPageJsonDepth - 1) + "," + nested(kMaxPageJsonDepth - 1) + "]"));
}

TEST(PageJson, TextThatIsNoJsonIsRefused) {
  for (const char* text : {"", "{", "[1,]", R"("\u12")", R"("\x")", "\"\xFF\"", "1 2"}) {
    EXPECT_FALSE(parse_page_json(text)) << text;
  }
}

}  // namespace
}  // namespace tovik::shell
