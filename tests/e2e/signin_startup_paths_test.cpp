// The start-up shared session through the real program: each path is one
// program in a session of its own (own keyring, own sign-in directory), all
// started together when the suite starts, against the one stand-in of the
// service. Each scenario's requests are told apart by its own tokens.
#include <chrono>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "tests/e2e/support/e2e_test.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using fake::Reply;
using fake::Request;

constexpr auto kWait = 60s;  // generous: many programs start at once

std::string record_text(const std::string& user, const std::string& token) {
  // Not our own writing (blanks after the commas), so a record that was
  // rewritten can never pass for an unchanged one.
  return R"({"v":1, "user_id":")" + user + R"(", "refresh_token":")" + token + R"(", "updated_at":1})";
}

struct Scenario {
  bool store_record = true;
  bool switch_off = false;
  bool hold_lock = false;
  bool built_in_address = false;  // start on the panel address, not a tagged page
  std::optional<Reply> refresh;   // its refresh request's reply (defaults otherwise)
  std::optional<Reply> ticket;    // its ticket request's reply

  // Filled when it starts.
  std::string token;   // the stored refresh token
  std::string access;  // the access token its refresh reply gives
  std::string start_url;
  std::string record;
  std::unique_ptr<Session> session;
  std::unique_ptr<ChildProcess> program;
  std::chrono::steady_clock::time_point started;
};

class SigninStartupTest : public E2eTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() { scenarios().clear(); }

  static std::map<std::string, Scenario>& scenarios() {
    static std::map<std::string, Scenario> all;
    return all;
  }
  static inline std::string setup_problem;

  void SetUp() override {
    E2eTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(setup_problem.empty()) << setup_problem;
  }
  void TearDown() override {
    if (HasFailure()) {
      for (auto& [name, s] : scenarios()) {
        if (s.program) std::fprintf(stderr, "scenario %s:\n%s\n", name.c_str(), s.program->transcript().c_str());
      }
    }
    E2eTest::TearDown();
  }

  static Scenario& scenario(const std::string& name) { return scenarios().at(name); }

  // Waits for the scenario's one start-up line and checks it is the only
  // sign-in line the program wrote.
  static void expect_start_line(Scenario& s, const std::string& message) {
    const std::string line = "[tovik-signin] " + message;
    auto found = s.program->wait_for_stderr(exact_line(line), kWait);
    ASSERT_TRUE(found) << "no line: " << line;
    EXPECT_EQ(s.program->stderr_matching(containing("[tovik-signin] ")), std::vector<std::string>{line});
  }

  // The main window opened on the start address: the page there reported.
  void expect_page_on_start_address(const Scenario& s) {
    auto reports = service().wait_for_reports(report_at(s.start_url), 1, kWait);
    ASSERT_FALSE(reports.empty()) << "no page reported from " << s.start_url;
    EXPECT_EQ(reports[0].body["panel_url"], s.start_url);
  }

  std::vector<Request> requests_with_token(const Scenario& s) {
    return service().requests({}, fake::body_contains(s.token));
  }
  std::vector<Request> ticket_requests(const Scenario& s) {
    return service().requests("/api/sso/ticket", fake::header_is("authorization", "Bearer " + s.access));
  }
};

void SigninStartupTest::SetUpTestSuite() {
  fake::FakeService* service = stand_in();
  if (service == nullptr) return;  // each test skips with the reason

  const auto refresh_ok = [](const std::string& access, const std::string& next_token) {
    return Reply::json(200, {{"token", access}, {"refreshToken", next_token}});
  };
  auto& all = scenarios();
  all["off"] = {.switch_off = true};
  all["no-record"] = {.store_record = false};
  all["busy"] = {.hold_lock = true};
  all["refresh-401"] = {.refresh = Reply::json(401, {{"error", "expired"}})};
  all["refresh-500"] = {.refresh = Reply::json(500, {{"error", "down"}})};
  all["short-token"] = {};  // its refresh reply is made below: a 15-byte token
  all["ticket-403"] = {.ticket = Reply::json(403, {{"error", "forbidden"}})};
  all["short-ticket"] = {.ticket = Reply::json(200, {{"ticket", "123456789012345"}})};
  all["success"] = {.built_in_address = true};

  for (auto& [name, s] : all) {
    s.token = unique_text("rt-" + name);
    s.access = unique_text("at-" + name);
    s.start_url = s.built_in_address ? panel_url() : page_url("signin-probe", "case=" + unique_text(name));
    if (!s.refresh) {
      s.refresh = name == "short-token" ? refresh_ok(s.access, "123456789012345")
                                        : refresh_ok(s.access, unique_text("rt2-" + name));
    }
    service->script("/api/auth/refresh", *s.refresh, fake::body_contains(s.token));
    if (!s.ticket) s.ticket = Reply::json(200, {{"ticket", unique_text("ticket-" + name)}});
    service->script("/api/sso/ticket", *s.ticket, fake::header_is("authorization", "Bearer " + s.access));

    auto session = Session::create(name);
    if (!session) {
      setup_problem = "session " + name + ": " + session.error();
      return;
    }
    s.session = std::move(session).value();
    s.record = record_text("user-" + name, s.token);
    if (s.store_record) {
      if (auto stored = s.session->store_record(s.record); !stored) {
        setup_problem = "storing the record of " + name + ": " + stored.error();
        return;
      }
    }
    if (s.hold_lock) s.session->hold_device_lock();

    ProgramOptions options;
    if (!s.built_in_address) options.args = {s.start_url};
    if (s.switch_off) options.env["TOVIK_SHARED_SIGNIN"] = " 0\n";
    options.name = "tovik-typing-test (" + name + ")";
    s.started = std::chrono::steady_clock::now();
    auto program = start_program(*s.session, options);
    if (!program) {
      setup_problem = "starting " + name + ": " + program.error();
      return;
    }
    s.program = std::move(program).value();
  }
}

TEST_F(SigninStartupTest, SwitchedOffTouchesNeitherStoreNorService) {
  auto& s = scenario("off");
  expect_start_line(s, "start: off");
  expect_page_on_start_address(s);
  EXPECT_TRUE(requests_with_token(s).empty());
  EXPECT_EQ(s.session->stored_record(), s.record);
  EXPECT_FALSE(std::filesystem::exists(s.session->signin_dir() / "device.lock"));
}

TEST_F(SigninStartupTest, NoRecordOpensTheStartAddress) {
  auto& s = scenario("no-record");
  expect_start_line(s, "start: own sign-in (no-record)");
  expect_page_on_start_address(s);
  EXPECT_EQ(s.session->stored_record(), std::nullopt);
}

TEST_F(SigninStartupTest, BusyLockWaitsThenOpensTheStartAddress) {
  auto& s = scenario("busy");
  expect_start_line(s, "start: own sign-in (busy)");
  const auto waited = std::chrono::steady_clock::now() - s.started;
  std::printf("busy: the start-up line came %lld ms after exec (lock time-out 3 s)\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
  expect_page_on_start_address(s);
  EXPECT_TRUE(requests_with_token(s).empty());
  EXPECT_EQ(s.session->stored_record(), s.record);
  // The other program's lock is still there: ours never took it.
  EXPECT_TRUE(std::filesystem::exists(s.session->signin_dir() / "device.lock"));
}

TEST_F(SigninStartupTest, RefreshRefusedDeletesTheRecord) {
  auto& s = scenario("refresh-401");
  expect_start_line(s, "start: own sign-in (refused)");
  expect_page_on_start_address(s);
  auto sent = service().requests("/api/auth/refresh", fake::body_contains(s.token));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json(), nlohmann::json({{"refreshToken", s.token}}));
  EXPECT_EQ(sent[0].header("user-agent"), "TovikDesktop-Signin/0.1.0");
  EXPECT_EQ(s.session->stored_record(), std::nullopt);
  EXPECT_TRUE(ticket_requests(s).empty());
}

TEST_F(SigninStartupTest, RefreshFailingKeepsTheRecordByteForByte) {
  auto& s = scenario("refresh-500");
  expect_start_line(s, "start: own sign-in (offline)");
  expect_page_on_start_address(s);
  EXPECT_EQ(requests_with_token(s).size(), 1u);
  EXPECT_EQ(s.session->stored_record(), s.record);
}

TEST_F(SigninStartupTest, ShortNewRefreshTokenIsNoVaultAndAsksNoTicket) {
  auto& s = scenario("short-token");
  expect_start_line(s, "start: own sign-in (no-vault)");
  expect_page_on_start_address(s);
  EXPECT_TRUE(ticket_requests(s).empty());
  EXPECT_EQ(s.session->stored_record(), s.record);
}

TEST_F(SigninStartupTest, TicketRefusedDeletesTheRewrittenRecord) {
  auto& s = scenario("ticket-403");
  expect_start_line(s, "start: own sign-in (refused)");
  expect_page_on_start_address(s);
  auto tickets = ticket_requests(s);
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].json(), nlohmann::json({{"panel", "fenu-desktop"}}));
  EXPECT_EQ(s.session->stored_record(), std::nullopt);
}

TEST_F(SigninStartupTest, TicketTooShortKeepsTheNewRecord) {
  auto& s = scenario("short-ticket");
  expect_start_line(s, "start: own sign-in (offline)");
  expect_page_on_start_address(s);
  EXPECT_EQ(ticket_requests(s).size(), 1u);
  auto stored = s.session->stored_record();
  ASSERT_TRUE(stored);
  auto record = nlohmann::json::parse(*stored, nullptr, false);
  ASSERT_TRUE(record.is_object()) << *stored;
  EXPECT_EQ(record["user_id"], "user-short-ticket");
  EXPECT_EQ(record["refresh_token"], nlohmann::json::parse(s.refresh->body)["refreshToken"]);
  EXPECT_GT(record["updated_at"].get<std::int64_t>(), 1);
}

TEST_F(SigninStartupTest, SuccessOpensTheHandOffAddressFirst) {
  auto& s = scenario("success");
  expect_start_line(s, "start: shared session \u2192 ticket hand-off");
  const std::string ticket = nlohmann::json::parse(s.ticket->body)["ticket"];
  auto handoff = service().wait_for_request("/api/sso/session", fake::param_is("ticket", ticket), kWait);
  ASSERT_TRUE(handoff) << "the main window never asked for the hand-off address";
  EXPECT_EQ(handoff->method, "GET");
  EXPECT_EQ(handoff->host, "app.tovik.localhost");
  EXPECT_EQ(handoff->params.at("next"), "/app/typing?standalone=1&sv=2.5.0.18");
  EXPECT_EQ(handoff->query, "ticket=" + ticket + "&next=%2Fapp%2Ftyping%3Fstandalone%3D1%26sv%3D2.5.0.18");

  // The stand-in sent the window on to the panel, whose page still sees the
  // start address as its panel address.
  auto reports = service().wait_for_reports(report_at(panel_url()), 1, kWait);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].body["page"], "typing");
  EXPECT_EQ(reports[0].body["panel_url"], panel_url());

  // Nothing in the log names the ticket or a token.
  for (const auto& line : s.program->stderr_lines()) {
    EXPECT_EQ(line.find(ticket), std::string::npos) << line;
    EXPECT_EQ(line.find(s.token), std::string::npos) << line;
    EXPECT_EQ(line.find(s.access), std::string::npos) << line;
  }
  auto record = nlohmann::json::parse(s.session->stored_record().value_or(""), nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["refresh_token"], nlohmann::json::parse(s.refresh->body)["refreshToken"]);
}

}  // namespace
}  // namespace tovik::e2e
