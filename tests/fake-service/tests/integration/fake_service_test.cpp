// The stand-in of the service, spoken to over real TLS with the test CA, on a
// free loopback port.
#include <httplib.h>

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/fake-service/fake_service.h"

namespace tovik::fake {
namespace {

using namespace std::chrono_literals;

class FakeServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pki = std::getenv("TOVIK_TEST_PKI_DIR");
    ASSERT_NE(pki, nullptr);
    pki_ = pki;
    auto started = FakeService::start({.pki_dir = pki_, .pages_dir = TOVIK_FAKE_SERVICE_PAGES, .port = 0});
    ASSERT_TRUE(started) << started.error();
    service_ = std::move(started).value();
  }

  // A client that checks the server's certificate against the test CA for
  // the name it asks for.
  std::unique_ptr<httplib::SSLClient> client(const std::string& host = "app.tovik.localhost") {
    auto c = std::make_unique<httplib::SSLClient>(host, service_->port());
    c->set_ca_cert_path((pki_ / "ca.pem").c_str());
    c->enable_server_certificate_verification(true);
    c->set_read_timeout(5, 0);
    c->set_hostname_addr_map({{host, "127.0.0.1"}});
    return c;
  }

  std::filesystem::path pki_;
  std::unique_ptr<FakeService> service_;
};

TEST_F(FakeServiceTest, ServesPagesOnAnyTestHostAndNothingOutsideThePagesFolder) {
  for (const char* host : {"app.tovik.localhost", "globe.tovik.localhost", "other.localhost"}) {
    auto reply = client(host)->Get("/app/typing?standalone=1&sv=2.5.0.18");
    ASSERT_TRUE(reply) << host << ": " << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("<title>Tovik typing"), std::string::npos);
    EXPECT_EQ(reply->get_header_value("Cache-Control"), "no-store");
  }
  auto script = client()->Get("/app/stand-in.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->status, 200);
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_NE(script->body.find("const standIn"), std::string::npos);
  for (const char* path : {"/app/no-such-page", "/app/no-such-script.js", "/app/typing.html", "/app/..%2Ffake_service",
                           "/app/.js", "/app/", "/elsewhere"}) {
    auto reply = client()->Get(path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404) << path;
  }
  auto seen = service_->requests("/app/typing");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].host, "globe.tovik.localhost");
  EXPECT_EQ(seen[0].query, "standalone=1&sv=2.5.0.18");
  EXPECT_EQ(seen[0].params.at("sv"), "2.5.0.18");
}

TEST_F(FakeServiceTest, DefaultsBehaveLikeASmallWorkingService) {
  auto c = client();
  auto refresh = c->Post("/api/auth/refresh", R"({"refreshToken":"abc"})", "application/json");
  ASSERT_TRUE(refresh);
  EXPECT_EQ(refresh->status, 200);
  auto tokens = nlohmann::json::parse(refresh->body);
  EXPECT_TRUE(tokens["token"].is_string());
  EXPECT_GE(tokens["refreshToken"].get<std::string>().size(), 16u);

  auto no_auth = c->Post("/api/sso/ticket", R"({"panel":"fenu-desktop"})", "application/json");
  ASSERT_TRUE(no_auth);
  EXPECT_EQ(no_auth->status, 401);
  auto ticket = c->Post("/api/sso/ticket", {{"Authorization", "Bearer tok"}}, R"({"panel":"fenu-desktop"})",
                        "application/json");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->status, 200);
  EXPECT_GE(nlohmann::json::parse(ticket->body)["ticket"].get<std::string>().size(), 16u);

  auto handoff = c->Get("/api/sso/session?ticket=t%2B1&next=%2Fapp%2Ftyping%3Fa%3D1");
  ASSERT_TRUE(handoff);
  EXPECT_EQ(handoff->status, 302);
  EXPECT_EQ(handoff->get_header_value("Location"), "/app/typing?a=1");
  auto recorded = service_->requests("/api/sso/session");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].params.at("ticket"), "t+1");
  EXPECT_EQ(recorded[0].params.at("next"), "/app/typing?a=1");

  for (const char* next : {"//evil.localhost/x", "https://evil.localhost/", ""}) {
    auto bad = c->Get(std::string("/api/sso/session?ticket=t&next=") + next);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400) << next;
  }
}

TEST_F(FakeServiceTest, ScriptedRepliesMatchNewestFirstAndCountDown) {
  service_->script("/api/auth/refresh", Reply::json(500, {{"why", "any"}}));
  service_->script("/api/auth/refresh", Reply::json(401, {}), body_contains("dead-token"), 1);
  auto c = client();
  auto post = [&](const std::string& body) {
    auto reply = c->Post("/api/auth/refresh", {{"X-Probe", "p1"}}, body, "application/json");
    return reply ? reply->status : -1;
  };
  EXPECT_EQ(post(R"({"refreshToken":"dead-token"})"), 401);
  EXPECT_EQ(post(R"({"refreshToken":"dead-token"})"), 500);  // the one-off rule is used up
  EXPECT_EQ(post(R"({"refreshToken":"other"})"), 500);

  auto seen = service_->requests("/api/auth/refresh", body_contains("dead-token"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].header("x-probe"), "p1");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].json()["refreshToken"], "dead-token");

  service_->reset();
  EXPECT_TRUE(service_->requests().empty());
  EXPECT_EQ(post("{}"), 200);
}

TEST_F(FakeServiceTest, DelaysAndStallsTheReply) {
  Reply slow = Reply::json(200, {{"ticket", "0123456789abcdef"}});
  slow.delay = 300ms;
  service_->script("/api/sso/ticket", slow);
  auto c = client();
  const auto before = std::chrono::steady_clock::now();
  auto reply = c->Post("/api/sso/ticket", "{}", "application/json");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 300ms);

  Reply stalled = Reply::json(200, {{"token", "a"}, {"refreshToken", "b"}});
  stalled.stall_after_status = true;
  stalled.stall = 500ms;
  service_->script("/api/auth/refresh", stalled);
  auto result = c->Post("/api/auth/refresh", httplib::Headers{}, "{}", "application/json");
  // The status arrived but the body never did: the exchange fails.
  EXPECT_FALSE(result && result->status == 200 && !result->body.empty());
}

TEST_F(FakeServiceTest, KeepsWhatPagesReport) {
  auto c = client("globe.tovik.localhost");
  auto posted = c->Post("/report", R"({"page":"p","n":1})", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 204);
  ASSERT_TRUE(c->Post("/report", "not json", "text/plain"));
  auto reports = service_->wait_for_reports({}, 2, 2s);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].host, "globe.tovik.localhost");
  EXPECT_EQ(reports[0].body["n"], 1);
  EXPECT_EQ(reports[1].body, "not json");
  auto none = service_->wait_for_reports([](const Report& r) { return r.body.contains("x"); }, 1, 50ms);
  EXPECT_TRUE(none.empty());
}

TEST(FakeServiceStart, ReportsAnAddressItCannotBind) {
  const char* pki = std::getenv("TOVIK_TEST_PKI_DIR");
  ASSERT_NE(pki, nullptr);
  auto first = FakeService::start({.pki_dir = pki, .pages_dir = TOVIK_FAKE_SERVICE_PAGES, .port = 0});
  ASSERT_TRUE(first);
  auto second = FakeService::start({.pki_dir = pki, .pages_dir = TOVIK_FAKE_SERVICE_PAGES, .port = (*first)->port()});
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("cannot bind"), std::string::npos);
  auto no_cert = FakeService::start({.pki_dir = "/nonexistent", .pages_dir = TOVIK_FAKE_SERVICE_PAGES, .port = 0});
  EXPECT_FALSE(no_cert);
}

}  // namespace
}  // namespace tovik::fake
