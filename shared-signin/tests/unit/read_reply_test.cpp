/*
 * Pins down how a raw HTTP reply turns into a JSON value or one kind of failure, and which numbers
 * and texts the error types carry. A table drives the first part; the two plain tests after it fix
 * the values.
 */
#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/net/service_calls.h"
#include "shared-signin/src/signin_error.h"

namespace tovik::signin {
namespace {

// The reply's three values are the status, the body and whether the body arrived whole.
struct Case {
  const char* name;
  RawReply reply;
  std::optional<NetFailure> failure;  // nothing: the body's JSON value
};

class ReadReply : public testing::TestWithParam<Case> {};
TEST_P(ReadReply, JudgesStatusThenBody) {
  const Case& c = GetParam();
  const auto result = read_reply(c.reply);
  if (c.failure) {
    // ASSERT ends the test here, so error() is not asked of a result that succeeded; the other
    // branch guards *result in the same way.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), *c.failure);
  } else {
    ASSERT_TRUE(result.ok());
    // parse() throws on bad JSON, so a row that expects success needs a valid body.
    EXPECT_EQ(*result, nlohmann::json::parse(c.reply.body));
  }
}
// The status decides first: 401 is Refused even with a stalled body, and 403 even when the body is
// not JSON. 199 and 300 sit just outside the accepted range, 204 and 299 inside it. Next comes the
// flag, so a complete {} marked as cut short is still BadReply. Last, the whole body must be one
// JSON value; in the final row the NUL is appended as a character, because a literal would end
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReply,
    testing::Values(Case{"Ok", {200, R"({"a":1})", true}, std::nullopt},
                    Case{"NoContentStyle2xx", {204, "[]", true}, std::nullopt},
                    Case{"Top2xx", {299, "\"s\"", true}, std::nullopt},
                    Case{"JsonNull", {200, "null", true}, std::nullopt},
                    Case{"Unauthorized", {401, "{}", true}, NetFailure::Refused},
                    Case{"UnauthorizedStalledBody", {401, "", false}, NetFailure::Refused},
                    Case{"Forbidden", {403, "not json", true}, NetFailure::Refused},
                    Case{"ServerError", {500, "{}", true}, NetFailure::Offline},
                    Case{"Redirect", {302, "", true}, NetFailure::Offline},
                    Case{"NotModified", {304, "", true}, NetFailure::Offline},
                    Case{"Informational", {199, "{}", true}, NetFailure::Offline},
                    Case{"Status300", {300, "{}", true}, NetFailure::Offline},
                    Case{"NotFound", {404, "{}", true}, NetFailure::Offline},
                    Case{"StalledBody", {200, R"({"a":)", false}, NetFailure::BadReply},
                    Case{"CompleteJsonButBodyFailed", {200, "{}", false}, NetFailure::BadReply},
                    Case{"NotJson", {200, "<html>", true}, NetFailure::BadReply},
                    Case{"EmptyBody", {200, "", true}, NetFailure::BadReply},
                    Case{"TrailingGarbage", {200, "{} x", true}, NetFailure::BadReply},
                    Case{"NulThenJunk", {200, std::string("{}") + '\0' + "junk", true}, NetFailure::BadReply}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Reordering the enumerators or widening the type breaks this test; the size is checked at compile
// time, the numbers when it runs.
TEST(NetFailureValues, AreOneByteWithFixedNumbers) {
  static_assert(sizeof(NetFailure) == 1);
  EXPECT_EQ(static_cast<int>(NetFailure::Refused), 0);
  EXPECT_EQ(static_cast<int>(NetFailure::Offline), 1);
  EXPECT_EQ(static_cast<int>(NetFailure::BadReply), 2);
}

TEST(SigninErrorText, NamesEachKind) {
  EXPECT_EQ(SigninError::busy().text(), "busy");
  EXPECT_EQ(SigninError::refused().text(), "refused");
  EXPECT_EQ(SigninError::no_vault().text(), "no-vault");
  // other() carries its caller's text, while its kind stays 3 whatever the text says.
  EXPECT_EQ(SigninError::other("bad-ticket").text(), "bad-ticket");
  EXPECT_EQ(static_cast<int>(SigninError::other("x").kind()), 3);
  EXPECT_EQ(static_cast<int>(SigninError::no_vault().kind()), 2);
  EXPECT_EQ(static_cast<int>(SigninError::refused().kind()), 1);
  EXPECT_EQ(static_cast<int>(SigninError::busy().kind()), 0);
}

}  // namespace
}  // namespace tovik::signin
