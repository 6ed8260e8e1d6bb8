/*
 * Pins down, through tables of inputs and expected results, how text is percent-encoded and how a
 * requested address is cut down to a path on the same site. A last test checks how a ticket and
 * such a path are joined into the hand-off URL. Both tables share one Case type and one naming
 * function.
 */
#include "shared-signin/src/url/handoff.h"

#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/service_base.h"

namespace tovik::signin {
namespace {

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};
// GoogleTest appends this name to the test's name, so it must be unique within its table and free
// of blanks and punctuation.
std::string case_name(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class PercentEncode : public testing::TestWithParam<Case> {};
TEST_P(PercentEncode, KeepsOnlyTheUnreservedSet) {
  EXPECT_EQ(percent_encode(GetParam().input), GetParam().expected);
}
// Encoding goes byte by byte, so the two bytes C3 A9 of one letter give %C3%A9. Text that is
// already encoded is encoded again: %41 becomes %2541. The control case passes its length, 4,
// because the string would otherwise end at its leading NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncode,
    testing::Values(Case{"Empty", "", ""},
                    Case{"Unreserved", "AZaz09-._~", "AZaz09-._~"},
                    Case{"BlankSlashAndLetter", "a b/\xC3\xA9", "a%20b%2F%C3%A9"},
                    Case{"PanelPath", "/app/typing?standalone=1&sv=2.5.0.18",
                         "%2Fapp%2Ftyping%3Fstandalone%3D1%26sv%3D2.5.0.18"},
                    Case{"Token68Punctuation", "+/=", "%2B%2F%3D"},
                    Case{"ControlAndHighBytes", std::string("\x00\x1f\x7f\xff", 4), "%00%1F%7F%FF"},
                    Case{"PercentItself", "%41", "%2541"},
                    Case{"Persian", "\xD8\xAA", "%D8%AA"}),
    case_name);

class SanitizeNext : public testing::TestWithParam<Case> {};
TEST_P(SanitizeNext, GivesAPathOnTheSameSite) {
  EXPECT_EQ(sanitize_next(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizeNext,
    testing::Values(
        Case{"PanelAddress", "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18",
             "/app/typing?standalone=1&sv=2.5.0.18"},
        Case{"HostOnly", "https://app.tovik.localhost", "/"},
        Case{"QueryAfterHost", "https://h?x=1", "/?x=1"},
        Case{"FragmentAfterHost", "https://h#top", "/#top"},
        Case{"FourSlashes", "////evil.example/x", "/evil.example/x"},
        Case{"SchemeRelativeAfterHost", "https://h//evil.example/x", "/evil.example/x"},
        Case{"FirstSchemeDecides", "/a?next=https://b/c", "/c"},
        Case{"Empty", "", "/"},
        Case{"OnlyWhiteSpace", " \t\n\u3000", "/"},
        Case{"TrimmedFirst", "  https://h/p?q  \n", "/p?q"},
        Case{"RelativeText", "app/typing", "/typing"},
        Case{"PlainPath", "/app/typing", "/app/typing"},
        Case{"NoSeparator", "hostonly", "/"},
        Case{"OnlySlashes", "https://h//", "/"},
        Case{"BackslashIsNoSeparator", "https://h\\evil/x", "/x"}),
    case_name);

TEST(HandoffUrl, PutsTheEncodedTicketAndNextPathAfterTheServiceBase) {
  // Checked first because the URLs expected below spell out this base.
  EXPECT_EQ(service_base_url(), "https://app.tovik.localhost");  // the test settings
  EXPECT_EQ(handoff_url("abcDEF0123456789", "/app/typing?standalone=1&sv=2.5.0.18"),
            "https://app.tovik.localhost/api/sso/session?ticket=abcDEF0123456789"
            "&next=%2Fapp%2Ftyping%3Fstandalone%3D1%26sv%3D2.5.0.18");
  // The + must become %2B, since a bare + in a query is commonly read as a blank.
  EXPECT_EQ(handoff_url("a+b/c=d", "/"), "https://app.tovik.localhost/api/sso/session?ticket=a%2Bb%2Fc%3Dd&next=%2F");
  // A ticket cannot smuggle in another query member.
  EXPECT_EQ(handoff_url("t&next=//evil", "/x"),
            "https://app.tovik.localhost/api/sso/session?ticket=t%26next%3D%2F%2Fevil&next=%2Fx");
}

}  // namespace
}  // namespace tovik::signin
