/*
 * Checks SemVer::parse from both sides: texts that must give exact fields, and texts that must
 * give an error. The result holds either the version or a message, so the tests look at which one
 * it is before reading it.
 */
#include <gtest/gtest.h>

#include "window-shell/context.h"

namespace tovik::shell {
namespace {

TEST(SemVer, ParsesVersions) {
  struct Case {
    const char* text;
    SemVer expected;
  };
  // The first "-" after the patch number starts the pre-release and later ones belong to it:
  // "x-y-z.--" stays whole. The last row is the largest 64-bit number.
  const Case cases[] = {
      {"2.5.0", {2, 5, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0-0a.01a", {1, 0, 0, "0a.01a", ""}},  // leading zeros are fine in alphanumerics
      {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
      {"1.0.0+001", {1, 0, 0, "", "001"}},  // and in build metadata
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+21AF26D3----117B344092BD", {1, 0, 0, "", "21AF26D3----117B344092BD"}},
      {"1.0.0-rc.1+build-1", {1, 0, 0, "rc.1", "build-1"}},
      {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
  };
  for (const auto& c : cases) {
    const auto v = SemVer::parse(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error();
    EXPECT_EQ(*v, c.expected) << c.text;
  }
}

TEST(SemVer, RejectsWhatTheRulesForbid) {
  // "1.2.3-+b" has an empty pre-release before its build part. The last number is one above the
  // 64-bit maximum and must be refused, not wrapped to 0.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3+",
                           "1.2.3-01", "1.2.3-a..b", "1.2.3-a.", "1.2.3-a_b", "1.2.3+a..b", "1.2.3+a b",
                           " 1.2.3", "1.2.3 ", "v1.2.3", "1.2.-3", "1..3", "1.2.3-+b", "+1.2.3", "1.2.3-é",
                           "18446744073709551616.0.0"}) {
    const auto v = SemVer::parse(text);
    EXPECT_FALSE(v) << "'" << text << "'";
    // A text accepted by mistake has no error to read; it has already failed the check above.
    if (!v) {
      EXPECT_FALSE(v.error().empty());
    }
  }
}

TEST(SemVer, ErrorSaysWhatIsWrong) {
  EXPECT_EQ(SemVer::parse("1.02.3").error(), "minor version number \"02\" has a leading zero");
  EXPECT_EQ(SemVer::parse("1.2").error(), "version \"1.2\" is not major.minor.patch");
  EXPECT_EQ(SemVer::parse("1.2.3-rc..1").error(), "empty identifier in pre-release");
}

}  // namespace
}  // namespace tovik::shell
