// The main web view's permission policy through real requests of a page:
// the location is granted on the start address's host only, notifications
// never.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/url/handoff.h"
#include "tests/e2e/support/e2e_test.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;

class MainPermission : public E2eTest {};

TEST_F(MainPermission, LocationOnTheStartHostOnlyNotificationsNever) {
  auto* session = new_session("permission");
  ASSERT_TRUE(session);
  const std::string mark = unique_text("permission");
  // The page asks, reports, then goes to another host of the service and asks again.
  const std::string elsewhere = "https://other.tovik.localhost/app/main-permission?m=" + mark;
  auto* program =
      start(*session, {.args = {page_url("main-permission", "m=" + mark + "&go=" + signin::percent_encode(elsewhere))},
                       .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  // What the page on `host` reported for `event` ("geolocation", "notification").
  auto answer = [&](const std::string& host, const std::string& event) {
    auto reports = service().wait_for_reports(
        [&](const fake::Report& r) {
          return page_report("main-permission", mark)(r) && r.host == host && r.body.value("event", "") == event;
        },
        1, 30s);
    return reports.empty() ? std::string("(no report)") : reports.front().body.value(event, "(none)");
  };
  // Granted, the engine then looks for a position, which this machine has
  // none of: any answer but a refusal shows the grant.
  std::string own_location = answer("app.tovik.localhost", "geolocation");
  EXPECT_TRUE(own_location.starts_with("allowed-but-") || own_location == "position") << own_location;
  EXPECT_EQ(answer("app.tovik.localhost", "notification"), "denied");
  EXPECT_EQ(answer("other.tovik.localhost", "geolocation"), "denied");
  EXPECT_EQ(answer("other.tovik.localhost", "notification"), "denied");
}

}  // namespace
}  // namespace tovik::e2e
