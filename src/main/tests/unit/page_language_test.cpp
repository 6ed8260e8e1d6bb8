#include "src/main/startup/page_language.h"

#include <gtest/gtest.h>

#include "src/main/tests/unit/scoped_env.h"

namespace tovik::app {
namespace {

using testing::ScopedEnv;

TEST(PageLanguage, LanguagePartOfOneValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"fa_IR.UTF-8", "fa"}, {"EN-us", "en"}, {"de@euro", "de"}, {"pt.UTF-8", "pt"},
      {"C", ""},             {"ast_ES", ""},  {"", ""},          {"_fa", ""},
      {"ÀB", ""},            // lower-cased by the Unicode rules, but 3 bytes
      {"É", "é"},            // one 2-byte letter counts as a code
      {"fa ", ""},           // a blank is part of the language
  };
  for (auto [value, code] : cases) EXPECT_EQ(language_code_of(value), code) << value;
}

TEST(PageLanguage, FirstVariableWithATwoByteCode) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> env;
    const char* code;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"LC_MESSAGES", "C"}, {"LANG", "fa_IR.UTF-8"}}, "fa"},
      {{{"LC_ALL", "EN-us"}, {"LANG", "fa_IR"}}, "en"},
      {{{"LANG", "ast_ES"}}, ""},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}}, "de"},
      {{{"LC_ALL", "\xff\xfe"}, {"LANG", "ru_RU"}}, "ru"},  // not UTF-8: passed over
      {{{"LANGUAGE", "fa"}}, ""},                           // LANGUAGE plays no part
  };
  for (const Case& c : cases) {
    ScopedEnv env({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}, c.env);
    EXPECT_EQ(page_language_code(), c.code);
  }
}

}  // namespace
}  // namespace tovik::app
