#include "base/text.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "base/os_error.h"

namespace tovik::base {
namespace {

TEST(Text, TrimRemovesUnicodeWhiteSpaceOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"  \t\r\n", ""},
      {" x ", "x"},
      {"\xC2\xA0x\xC2\xA0", "x"},                  // NO-BREAK SPACE
      {"\xE3\x80\x80" "fa\xE2\x80\xA9", "fa"},     // IDEOGRAPHIC SPACE, PARAGRAPH SEPARATOR
      {"\xC2\x85x\xE1\x9A\x80", "x"},              // NEXT LINE, OGHAM SPACE MARK
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},          // ZERO WIDTH SPACE is not White_Space
      {"\xE2\x80\x8Ex", "\xE2\x80\x8Ex"},          // LEFT-TO-RIGHT MARK neither
      {"a b", "a b"},
      {"\x80 ", "\x80"},                           // stray bytes are kept
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
  EXPECT_TRUE(is_blank(" \t\xE2\x80\x83"));
  EXPECT_FALSE(is_blank(" 0 "));
}

TEST(Text, AsciiLowercaseLeavesOtherBytes) {
  EXPECT_EQ(ascii_lowercase("FA_IR.UTF-8"), "fa_ir.utf-8");
  EXPECT_EQ(ascii_lowercase("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // É stays
}

TEST(OsError, WordsTheDescriptionAndNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
}

}  // namespace
}  // namespace tovik::base
