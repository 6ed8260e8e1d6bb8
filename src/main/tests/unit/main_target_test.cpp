#include "src/main/startup/main_target.h"

#include <gtest/gtest.h>

#include "src/common/panel_address.h"
#include "src/main/startup/start_address.h"

namespace tovik::app {
namespace {

using Kind = shell::WebContent::Kind;

TEST(MainTarget, WebAddressOnlyBehindALiteralLowerCaseHttp) {
  auto panel = main_target(panel_address());
  EXPECT_EQ(panel.kind, Kind::External);
  EXPECT_EQ(panel.location, panel_address());
  EXPECT_TRUE(attaches_permission_policy(panel_address()));

  // Accepted as the start address, byte for byte, yet not "http" to the
  // setup hook: the placeholder page, and no permission policy.
  const std::string capitals = choose_start_address({"p", "HTTPS://app.tovik.localhost/app/typing"});
  ASSERT_EQ(capitals, "HTTPS://app.tovik.localhost/app/typing");
  auto placeholder = main_target(capitals);
  EXPECT_EQ(placeholder.kind, Kind::App);
  EXPECT_EQ(placeholder.location, "index.html");
  EXPECT_FALSE(attaches_permission_policy(capitals));

  // The same for a start address the parser had to clean up.
  const std::string blanks = choose_start_address({"p", " https://app.tovik.localhost/a"});
  ASSERT_EQ(blanks, " https://app.tovik.localhost/a");
  EXPECT_EQ(main_target(blanks).kind, Kind::App);
  EXPECT_FALSE(attaches_permission_policy(blanks));
}

TEST(MainTargetDeathTest, HttpPrefixThatDoesNotParseEndsTheProcess) {
  EXPECT_DEATH(main_target("http://[::1"), "invalid start address");
}

}  // namespace
}  // namespace tovik::app
