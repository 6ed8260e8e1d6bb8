// Tokens, tickets and the hand-off address never leave the program in what
// it prints: a whole sign-in run (start-up hand-off, mint, share, their
// failures, state, forget-here, then both command-line modes), and
// everything it wrote on standard output and standard error searched for
// every secret value the stand-in and the page handed out.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/signin_commands_page.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using namespace signin_page;

class SigninCommandsSecrets : public E2eTest {};

TEST_F(SigninCommandsSecrets, NoTokenTicketOrHandOffAddressIsEverPrinted) {
  auto* session = new_session("secrets");
  ASSERT_TRUE(session);
  std::vector<std::string> secrets;
  const auto secret = [&](std::string_view prefix) { return secrets.emplace_back(unique_text(prefix)); };

  // Start-up: the stored refresh token is refreshed and turned into the
  // ticket of the hand-off address.
  const std::string stored_refresh = secret("refresh-token-stored");
  const std::string startup_access = secret("access-token-startup");
  const std::string rotated_refresh = secret("refresh-token-rotated");
  const std::string handoff_ticket = secret("ticket-handoff");
  ASSERT_TRUE(session->store_record(record_text("user_secrets", stored_refresh)));
  service().script("/api/auth/refresh",
                   fake::Reply::json(200, {{"token", startup_access}, {"refreshToken", rotated_refresh}}),
                   fake::body_contains(stored_refresh));
  service().script("/api/sso/ticket", fake::Reply::json(200, {{"ticket", handoff_ticket}}),
                   fake::header_is("authorization", "Bearer " + startup_access));

  // The page's commands, with their own tokens and tickets.
  const std::string page_access = secret("access-token-page");
  const std::string minted_ticket = secret("ticket-minted");
  const std::string minted_access = secret("access-token-minted");
  const std::string minted_refresh = secret("refresh-token-minted");
  const std::string shared_ticket = secret("ticket-shared");
  const std::string shared_access = secret("access-token-shared");
  const std::string shared_refresh = secret("refresh-token-shared");
  const std::string refused_access = secret("access-token-refused");
  const std::string refused_ticket = secret("ticket-refused");
  service().script("/api/sso/ticket", fake::Reply::json(200, {{"ticket", minted_ticket}}),
                   fake::header_is("authorization", "Bearer " + page_access));
  service().script("/api/sso/client-session", session_reply("user_minted", minted_access, minted_refresh),
                   fake::body_contains(minted_ticket));
  service().script("/api/sso/client-session", session_reply("user_shared", shared_access, shared_refresh),
                   fake::body_contains(shared_ticket));
  service().script("/api/sso/ticket", fake::Reply::json(401, json::object()),
                   fake::header_is("authorization", "Bearer " + refused_access));
  service().script("/api/sso/client-session", fake::Reply::json(403, json::object()),
                   fake::body_contains(refused_ticket));

  Page page(service(), unique_text("secrets"));
  auto* program = start(*session, {.args = {page.url()}});
  ASSERT_TRUE(program);
  ASSERT_EQ(page.loads(1).size(), 1u);
  // The secrets really went through: the main window came by the hand-off.
  ASSERT_EQ(service().requests("/api/sso/session", fake::param_is("ticket", handoff_ticket)).size(), 1u);

  const json results = page.run(json::array({
      call("tovik_signin_mint", {{"access", page_access}}),
      call("tovik_signin_mint", {{"access", refused_access}}),
      call("tovik_signin_share", {{"ticket", refused_ticket}}),
      call("tovik_signin_share", {{"ticket", shared_ticket}}),
      call("tovik_signin_state"),
      // Last: it sends the window to the panel address. (The plain forget
      // would have the watcher reload the page under the plan's feet.)
      call("tovik_signin_forget_here"),
  }));
  EXPECT_EQ(results,
            json::array({ok(true), failed("refused"), failed("refused"), ok(true), ok({{"signed_in", true}}), ok(true)}));
  ASSERT_EQ(service().requests("/api/auth/logout", fake::body_contains(shared_refresh)).size(), 1u);
  ASSERT_EQ(service().wait_for_reports(report_at(panel_url(), "typing"), 1, 30s).size(), 1u);
  program->terminate();
  std::vector<std::string> printed = program->stderr_lines();
  for (const auto& line : program->stdout_lines()) printed.push_back(line);
  ASSERT_FALSE(printed.empty());

  // Both command-line modes, with a record of their own.
  const std::string cli_refresh = secret("refresh-token-cli");
  ASSERT_TRUE(session->store_record(record_text("user_cli", cli_refresh)));
  for (const char* flag : {"--tovik-signin-state", "--tovik-signout"}) {
    auto ran = run_to_end({.argv = {program_path(), flag}, .env = session->environment()});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->exit.code, 0) << flag << ": " << ran->err;
    printed.push_back(ran->out);
    printed.push_back(ran->err);
  }
  ASSERT_EQ(service().requests("/api/auth/logout", fake::body_contains(cli_refresh)).size(), 1u);

  secrets.push_back("/api/sso/session");
  secrets.push_back("ticket=");
  for (const std::string& value : secrets) {
    for (const std::string& line : printed) {
      EXPECT_EQ(line.find(value), std::string::npos) << "printed: " << line;
    }
  }
}

}  // namespace
}  // namespace tovik::e2e
