/*
 * Checks which of the two titles window_title() picks for a given set of locale variables. Each
 * row of the table is put into the environment, the title is read, and the row's variables are
 * printed if it differs.
 */
#include "src/main/startup/window_title.h"

#include <gtest/gtest.h>

#include "src/main/tests/unit/scoped_env.h"

namespace tovik::app {
namespace {

using testing::ScopedEnv;

// The list only points at its pairs. The braces in `cases` keep them alive as long as that array;
// a Case returned from a function would point at dead ones.
struct Case {
  std::initializer_list<std::pair<const char*, const char*>> env;
  const char* expected;
};

TEST(WindowTitle, FollowsTheLocaleRules) {
  const char* en = kEnglishTitle;
  const char* fa = kPersianTitle;
  // LANGUAGE outranks an ordinary locale, and its first non-blank item decides: ":fa:en" gives
  // Persian over en_US. It has no say when the locale is C, POSIX or unset. The match is
  // case-sensitive, so "c" is an ordinary locale.
  const Case cases[] = {
      {{}, en},
      {{{"LANG", "fa_IR.UTF-8"}}, fa},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fa"}}, en},
      {{{"LC_ALL", "  "}, {"LANG", "fa_IR"}}, fa},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":fa:en"}}, fa},
      {{{"LANG", "fa_IR"}, {"LANGUAGE", "en:fa"}}, en},
      {{{"LANGUAGE", "fa"}}, en},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "fa"}}, en},
      {{{"LC_ALL", "C"}, {"LANGUAGE", "fa"}}, en},
      {{{"LC_ALL", "c"}, {"LANGUAGE", "fa"}}, fa},
      {{{"LC_ALL", "en_US"}, {"LANG", "fa_IR"}}, en},
      {{{"LC_ALL", "C"}, {"LANG", "fa_IR"}}, en},
      {{{"LC_MESSAGES", " fa_AF "}, {"LANG", "en_US"}}, fa},
      {{{"LANG", "prs_AF"}}, fa},
      {{{"LANG", "en_US"}, {"LANGUAGE", " : : "}}, en},  // no item: the locale
      {{{"LANG", "fa_IR"}, {"LANGUAGE", "  "}}, fa},
      {{{"LANG", "\xff"}}, en},  // not UTF-8 counts as unset
  };
  for (const Case& c : cases) {
    // Lives for one round of the loop, so it must be built before window_title() is called.
    ScopedEnv env({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}, c.env);
    std::string description;
    for (auto [name, value] : c.env) description += std::string(name) + "=" + value + " ";
    EXPECT_EQ(window_title(), c.expected) << description;
  }
}

TEST(WindowTitle, TitlesAreTheProgramsOwn) {
  // These are byte counts, not letters: a Persian letter takes two bytes in UTF-8.
  EXPECT_EQ(std::string(kEnglishTitle).size(), 21u);
  EXPECT_EQ(std::string(kPersianTitle).size(), 39u);
}

}  // namespace
}  // namespace tovik::app
