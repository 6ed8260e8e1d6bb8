#include "window-shell/core/page_json.h"

#include <string>

#include <gtest/gtest.h>

namespace tovik::shell {
namespace {

using nlohmann::json;

std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(PageJson, NestingIsBoundedBeforeAnythingIsBuilt) {
  EXPECT_EQ(parse_page_json(nested(kMaxPageJsonDepth)), json::parse(nested(kMaxPageJsonDepth)));
  EXPECT_FALSE(parse_page_json(nested(kMaxPageJsonDepth + 1)));
  EXPECT_FALSE(parse_page_json(nested(100000, "{\"a\":", "}")));
  // Brackets inside strings are text, and closing levels gives room again.
  EXPECT_TRUE(parse_page_json("[\"" + std::string(2000, '[') + "\"]"));
  EXPECT_TRUE(parse_page_json("[\"\\\"" + std::string(2000, '[') + "\"]"));
  EXPECT_TRUE(parse_page_json("[" + nested(kMaxPageJsonDepth - 1) + "," + nested(kMaxPageJsonDepth - 1) + "]"));
}

TEST(PageJson, TextThatIsNoJsonIsRefused) {
  for (const char* text : {"", "{", "[1,]", R"("\u12")", R"("\x")", "\"\xFF\"", "1 2", R"("\ud800")"}) {
    EXPECT_FALSE(parse_page_json(text)) << text;
  }
}

}  // namespace
}  // namespace tovik::shell
