// Signing out everywhere from the page (tovik_signin_forget and
// tovik_signin_forget_here), and the window-bound sign-in commands called
// from pages that are not the program's own panel page.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/signin_commands_page.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using namespace signin_page;

const std::string kSignedOutElsewhere =
    "[tovik-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall";

class SigninCommandsForget : public PageTest {};

TEST_F(SigninCommandsForget, ForgetSignsOutEverywhereAndTheProgramsOwnWatcherReloadsTheMainWindow) {
  ASSERT_TRUE(start_on_page("forget"));
  ASSERT_FALSE(marker(*session_));

  // Without a record: false, and the marker is raised all the same, so the
  // watcher clears this program's main window and loads the start address.
  EXPECT_EQ(page_->run(json::array({call("tovik_signin_forget")})), json::array({ok(false)}));
  const auto first = marker(*session_);
  ASSERT_TRUE(first);
  ASSERT_TRUE(program_->wait_for_stderr(exact_line(kSignedOutElsewhere), 30s));
  auto loads = page_->loads(2);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].body.value("href", ""), page_->url());
  EXPECT_EQ(loads[1].body.value("cookie_before", "?"), "");
  EXPECT_TRUE(service().requests("/api/auth/logout").empty());

  // With a record: true, the token revoked, the item gone, the marker higher
  // and the window reloaded again.
  const std::string refresh = unique_text("refresh-token-forget");
  ASSERT_TRUE(session_->store_record(record_text("user_forget", refresh)));
  // (The forget ends its plan: the watcher's reload would cut a longer one
  // short.)
  EXPECT_EQ(page_->run(json::array({call("tovik_signin_state"), call("tovik_signin_forget")})),
            json::array({ok({{"signed_in", true}}), ok(true)}));
  EXPECT_FALSE(session_->stored_record());
  const auto second = marker(*session_);
  ASSERT_TRUE(second);
  EXPECT_GT(*second, *first);
  auto logout = service().requests("/api/auth/logout", fake::body_contains(refresh));
  ASSERT_EQ(logout.size(), 1u);
  EXPECT_EQ(logout[0].json(), json({{"everywhere", true}, {"refreshToken", refresh}}));
  ASSERT_EQ(page_->loads(3).size(), 3u);
  EXPECT_EQ(page_->run(json::array({call("tovik_signin_state")})), json::array({ok({{"signed_in", false}})}));

  EXPECT_EQ(program_->stderr_matching(exact_line("[tovik-signin] forget: no record")).size(), 1u);
  EXPECT_EQ(program_->stderr_matching(exact_line("[tovik-signin] forget: record removed")).size(), 1u);
  EXPECT_EQ(program_->stderr_matching(exact_line(kSignedOutElsewhere)).size(), 2u);
}

TEST_F(SigninCommandsForget, ForgetHereClearsTheWindowAndEndsOnTheBuiltInPanelAddress) {
  // Started on an address of the panel host that is not the panel address.
  ASSERT_TRUE(start_on_page("forget-here"));
  EXPECT_EQ(page_->loads(1)[0].body.value("panel_url", ""), page_->url());
  const std::string refresh = unique_text("refresh-token-forget-here");
  ASSERT_TRUE(session_->store_record(record_text("user_here", refresh)));

  EXPECT_EQ(page_->run(json::array({call("tovik_signin_forget_here")})), json::array({ok(true)}));
  auto panel = service().wait_for_reports(report_at(panel_url(), "typing"), 1, 30s);
  ASSERT_EQ(panel.size(), 1u) << "the window did not go to the built-in panel address";
  // The panel was asked for without the cookie the probe page had set.
  auto asked = service().requests("/app/typing");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().header("cookie").value_or("").find("tv_cmd="), std::string::npos);

  EXPECT_FALSE(session_->stored_record());
  EXPECT_TRUE(marker(*session_));
  EXPECT_EQ(service().requests("/api/auth/logout", fake::body_contains(refresh)).size(), 1u);
  EXPECT_EQ(program_->stderr_matching(exact_line("[tovik-signin] forget: record removed")).size(), 1u);
  EXPECT_EQ(program_->stderr_matching(exact_line("[tovik-signin] forget: this app clears its cookies now")).size(), 1u);
}

TEST_F(SigninCommandsForget, PagesOnOtherHostsOfTheServiceAreRefusedButMayForget) {
  ASSERT_TRUE(start_on_page("foreign"));
  Page& own = *page_;
  Page other(service(), unique_text("other"));
  Page globe(service(), unique_text("globe"));
  ASSERT_TRUE(session_->store_record(record_text("user_foreign", unique_text("refresh-token-foreign"))));
  const std::optional<std::string> stored = session_->stored_record();

  const json window_bound = json::array({
      call("tovik_signin_state"),
      call("tovik_signin_mint", {{"access", unique_text("access-foreign")}}),
      call("tovik_signin_share", {{"ticket", unique_text("ticket-foreign")}}),
      call("tovik_signin_forget_here"),
  });
  const json refused = json::array({failed("no"), failed("no"), failed("no"), failed("no")});
  // The access tables admit both hosts; the own-page test refuses them.
  own.run(json::array({go(globe.url("https://globe.tovik.localhost"))}));
  ASSERT_EQ(globe.loads(1).size(), 1u);
  EXPECT_EQ(globe.run(window_bound), refused);
  globe.run(json::array({go(other.url("https://other.tovik.localhost"))}));
  ASSERT_EQ(other.loads(1).size(), 1u);
  EXPECT_EQ(other.run(window_bound), refused);
  EXPECT_EQ(session_->stored_record(), stored);
  EXPECT_TRUE(service().requests("/api/sso/ticket").empty());
  EXPECT_TRUE(service().requests("/api/sso/client-session").empty());
  EXPECT_EQ(signin_lines(*program_), (std::vector<std::string>{"[tovik-signin] start: own sign-in (no-record)"}));

  // Forget makes no own-page test: it signs out everywhere from there too.
  EXPECT_EQ(other.run(json::array({call("tovik_signin_forget")})), json::array({ok(true)}));
  EXPECT_FALSE(session_->stored_record());
  EXPECT_TRUE(marker(*session_));
}

}  // namespace
}  // namespace tovik::e2e
