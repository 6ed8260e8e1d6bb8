// The panel writes and adopts the shared sign-in through real page calls
// (tovik_signin_mint, tovik_signin_share, tovik_signin_state), against the
// session's real keyring and the stand-in's scripted sign-in API.
#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/signin_commands_page.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using namespace signin_page;

class SigninCommandsMint : public PageTest {
 protected:
  // The stand-in answers the access token `access` (found anywhere in the
  // Authorization header) with `ticket`, and that ticket with `session`.
  void script_mint(const std::string& access, const std::string& ticket, fake::Reply session,
                   std::chrono::milliseconds ticket_delay = 0ms) {
    fake::Reply minted = fake::Reply::json(200, {{"ticket", ticket}});
    minted.delay = ticket_delay;
    service().script("/api/sso/ticket", minted, [access](const fake::Request& r) {
      auto auth = r.header("authorization");
      return auth && auth->find(access) != std::string::npos;
    });
    script_share(ticket, std::move(session));
  }
  void script_share(const std::string& ticket, fake::Reply session) {
    service().script("/api/sso/client-session", std::move(session), fake::body_contains("\"" + ticket + "\""));
  }

  std::size_t sso_requests() {
    return service().requests("/api/sso/ticket").size() + service().requests("/api/sso/client-session").size();
  }
};

TEST_F(SigninCommandsMint, MintAndShareWriteTheRecordAndEveryFailureLeavesItAsItWas) {
  ASSERT_TRUE(start_on_page("mint"));

  // With another program holding the device lock: the blank checks come
  // before the lock, a real token waits for it and gives up.
  session_->hold_device_lock();
  const json locked = page_->run(json::array({
      call("tovik_signin_state"),
      call("tovik_signin_mint"),
      call("tovik_signin_mint", {{"access", " \t  "}}),
      call("tovik_signin_share", {{"ticket", "\t"}}),
      call("tovik_signin_mint", {{"access", unique_text("access-while-busy")}}),
  }));
  session_->release_device_lock();
  EXPECT_EQ(locked, json::array({ok({{"signed_in", false}}),
                                 failed("invalid args `access` for command `tovik_signin_mint`: command "
                                        "tovik_signin_mint missing required key access"),
                                 failed("bad-token"), failed("bad-ticket"), failed("busy")}));
  EXPECT_EQ(sso_requests(), 0u);

  // Success: the record holds the exchanged session's user id and refresh
  // token; the token went out with its blanks, as the page gave it.
  const std::string access = unique_text("access-token");
  const std::string user = unique_text("user");
  const std::string refresh = unique_text("refresh-token-minted");
  script_mint(access, unique_text("ticket-minted"), session_reply(user, unique_text("unused-access"), refresh));
  const json minted = page_->run(json::array({
      call("tovik_signin_mint", {{"access", "  " + access + " "}}),
      call("tovik_signin_state"),
  }));
  EXPECT_EQ(minted, json::array({ok(true), ok({{"signed_in", true}})}));
  const json record = stored_json(*session_);
  EXPECT_EQ(record.value("user_id", ""), user);
  EXPECT_EQ(record.value("refresh_token", ""), refresh);
  EXPECT_EQ(record.value("v", 0), 1);
  auto tickets = service().requests("/api/sso/ticket");
  ASSERT_EQ(tickets.size(), 1u);
  // The stand-in's parser drops blanks at the very end of a header value;
  // those at the start of the token show it was not trimmed.
  EXPECT_EQ(tickets[0].header("authorization").value_or("").rfind("Bearer   " + access, 0), 0u)
      << tickets[0].header("authorization").value_or("(none)");
  EXPECT_EQ(tickets[0].json(), json({{"panel", "fenu-desktop"}}));
  const std::optional<std::string> written = session_->stored_record();

  // Every failure after the lock leaves the stored record byte for byte.
  const std::string refused = unique_text("ticket-refused"), no_user = unique_text("ticket-no-user"),
                    long_id = unique_text("ticket-long-id"), short_access = unique_text("access-short-refresh");
  script_share(refused, fake::Reply::json(401, {{"error", "expired"}}));
  script_share(no_user, fake::Reply::json(200, {{"token", "t"}, {"refreshToken", unique_text("refresh-no-user")}}));
  script_share(long_id, session_reply(std::string(65, 'u'), "t", unique_text("refresh-long-id")));
  script_mint(short_access, unique_text("ticket-short-refresh"), session_reply("user_15", "t", "fifteen-bytes-0"));
  const json failures = page_->run(json::array({
      call("tovik_signin_share", {{"ticket", refused}}),
      call("tovik_signin_share", {{"ticket", no_user}}),
      call("tovik_signin_share", {{"ticket", long_id}}),
      call("tovik_signin_mint", {{"access", short_access}}),
  }));
  EXPECT_EQ(failures, json::array({failed("refused"), failed("bad-reply"), failed("no-vault"), failed("no-vault")}));
  EXPECT_EQ(session_->stored_record(), written);

  // Share adopts a ticket as it is; a service that does not answer in time
  // is "unavailable" after the client's 8 s.
  const std::string ticket = unique_text("ticket-shared");
  const std::string shared_user = unique_text("shared_user");
  const std::string shared_refresh = unique_text("refresh-token-shared");
  script_share(ticket, session_reply(shared_user, "t", shared_refresh));
  const std::string stalled = unique_text("ticket-stalled");
  fake::Reply late = session_reply("late_user", "t", unique_text("refresh-late"));
  late.delay = 9s;
  script_share(stalled, late);
  const json shared = page_->run(json::array({
      call("tovik_signin_share", {{"ticket", ticket}}),
      call("tovik_signin_share", {{"ticket", stalled}}),
  }));
  EXPECT_EQ(shared, json::array({ok(true), failed("unavailable")}));
  EXPECT_EQ(stored_json(*session_).value("user_id", ""), shared_user);
  EXPECT_EQ(stored_json(*session_).value("refresh_token", ""), shared_refresh);

  // One line per call that reached the blocking work, none for the others.
  EXPECT_EQ(signin_lines(*program_), (std::vector<std::string>{
                                        "[tovik-signin] start: own sign-in (no-record)",
                                        "[tovik-signin] mint: bad-token",
                                        "[tovik-signin] adopt: bad-ticket",
                                        "[tovik-signin] mint: busy",
                                        "[tovik-signin] mint: shared record written",
                                        "[tovik-signin] adopt: refused",
                                        "[tovik-signin] adopt: bad-reply",
                                        "[tovik-signin] adopt: no-vault",
                                        "[tovik-signin] mint: no-vault",
                                        "[tovik-signin] adopt: shared record written",
                                        "[tovik-signin] adopt: unavailable",
                                    }));
  EXPECT_FALSE(std::filesystem::exists(session_->signin_dir() / "device.lock"));
}

TEST_F(SigninCommandsMint, TwoMintsAtOnceTakeTurnsOnTheDeviceLock) {
  ASSERT_TRUE(start_on_page("two-mints"));

  // Each ticket takes a second to come, so two mints that did not take turns
  // would both ask for their tickets before either exchanged one.
  struct Mint {
    std::string access, ticket, user, refresh;
  };
  const Mint mints[] = {
      {unique_text("access-one"), unique_text("ticket-one"), "user_one", unique_text("refresh-token-one")},
      {unique_text("access-two"), unique_text("ticket-two"), "user_two", unique_text("refresh-token-two")},
  };
  for (const Mint& m : mints) script_mint(m.access, m.ticket, session_reply(m.user, "t", m.refresh), 1s);
  const json results = page_->run(json::array({together({
      call("tovik_signin_mint", {{"access", mints[0].access}}),
      call("tovik_signin_mint", {{"access", mints[1].access}}),
  })}));
  EXPECT_EQ(results, json::array({json::array({ok(true), ok(true)})}));

  // The service saw ticket, exchange, ticket, exchange, each exchange with
  // the ticket just minted.
  const auto which = [&](const fake::Request& r) {
    for (int i = 0; i < 2; ++i) {
      if (r.body.find(mints[i].ticket) != std::string::npos ||
          r.header("authorization").value_or("").find(mints[i].access) != std::string::npos) {
        return i;
      }
    }
    return -1;
  };
  std::vector<fake::Request> sso;
  for (const auto& r : service().requests()) {
    if (which(r) >= 0) sso.push_back(r);
  }
  ASSERT_EQ(sso.size(), 4u);
  EXPECT_EQ(sso[0].path, "/api/sso/ticket");
  EXPECT_EQ(sso[1].path, "/api/sso/client-session");
  EXPECT_EQ(sso[2].path, "/api/sso/ticket");
  EXPECT_EQ(sso[3].path, "/api/sso/client-session");
  EXPECT_EQ(which(sso[0]), which(sso[1]));
  EXPECT_EQ(which(sso[2]), which(sso[3]));
  ASSERT_NE(which(sso[0]), which(sso[2]));
  // The later one's record stays.
  const int later = which(sso[3]);
  ASSERT_GE(later, 0);
  EXPECT_EQ(stored_json(*session_).value("user_id", ""), mints[later].user);
  EXPECT_EQ(stored_json(*session_).value("refresh_token", ""), mints[later].refresh);
  EXPECT_EQ(program_->stderr_matching(exact_line("[tovik-signin] mint: shared record written")).size(), 2u);
}

}  // namespace
}  // namespace tovik::e2e
