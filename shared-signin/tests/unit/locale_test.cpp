/*
 * Checks with a table of locale names that Persian is recognised by the language part alone,
 * whatever the letter case, region or modifier.
 */
#include "shared-signin/src/url/locale.h"

#include <string>

#include <gtest/gtest.h>

namespace tovik::signin {
namespace {

struct Case {
  const char* name;
  std::string locale;
  bool persian;
};

class PersianLocale : public testing::TestWithParam<Case> {};
TEST_P(PersianLocale, LooksAtTheLanguagePart) { EXPECT_EQ(is_persian_locale(GetParam().locale), GetParam().persian); }
// The language part ends at _, - or @ and must match as a whole: fa_IR.UTF-8 gives fa and counts,
// while far and persian do not. A colon does not end it, so fa:en fails, and in _fa the part is
// empty. White space around the name is ignored, including U+00A0 and U+3000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersianLocale,
    testing::Values(Case{"Fa", "fa", true}, Case{"UpperFa", "FA", true}, Case{"FaIranUtf8", "fa_IR.UTF-8", true},
                    Case{"FaDashIran", "fa-IR", true}, Case{"PesIran", "pes_IR", true}, Case{"Prs", "prs", true},
                    Case{"Fas", "fas", true}, Case{"Per", "Per", true}, Case{"FaAtModifier", "fa@latin", true},
                    Case{"FaWithBlanks", "  fa \n", true}, Case{"FaWithUnicodeSpace", "\u00a0fa\u3000", true},
                    Case{"Far", "far", false}, Case{"English", "en_US.UTF-8", false}, Case{"Empty", "", false},
                    Case{"Blank", "   ", false}, Case{"Persian", "persian", false},
                    Case{"ColonIsNoSeparator", "fa:en", false}, Case{"LeadingSeparator", "_fa", false},
                    Case{"C", "C.UTF-8", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::signin
