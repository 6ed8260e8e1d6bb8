// The four sign-in calls against a loopback HTTPS server that scripts every
// kind of reply and records each request byte for byte.
#include "shared-signin/src/net/service_calls.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "shared-signin/tests/support/connect_proxy.h"
#include "shared-signin/tests/support/stub_service.h"

namespace tovik::signin {
namespace {

using test_support::RecordedRequest;
using test_support::StubReply;
using test_support::StubService;
using namespace std::chrono_literals;

// Checks how the four calls turn their arguments into requests and the replies into outcomes. The
// fixture pairs a stub with a client aimed at it: a test scripts a reply for a path, makes the
// call, then compares the result and the recorded request. In these cases 401 and 403 come back as
// Refused, the other error statuses, redirects and failed connections as Offline, and a 200 whose
// body is broken or lacks a needed member as BadReply. A table of replies covers most
// combinations, and single tests cover time-outs, certificates, proxies and a closed port.
class ServiceCalls : public ::testing::Test {
 protected:
  // The one request the stub got; fails the test when there are others.
  RecordedRequest only_request() {
    const auto requests = stub_.requests();
    EXPECT_EQ(requests.size(), 1u);
    // The check above does not end the test, and front() on an empty vector is undefined, so an
    // empty request is handed back and the caller's comparisons fail in the ordinary way.
    return requests.empty() ? RecordedRequest{} : requests.front();
  }

  void expect_common_headers(const RecordedRequest& request) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "TovikDesktop-Signin/0.1.0");
    // The port belongs in the Host header because the stub does not listen on the default https
    // port.
    EXPECT_EQ(request.header("Host"), "app.tovik.localhost:" + std::to_string(stub_.port()));
    // Content-Length counts bytes, not characters: an accented letter in a ticket adds two.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    // A client that sends "Expect: 100-continue" may hold its body back until the server gives an
    // interim answer, which would add a delay to each call.
    EXPECT_FALSE(request.has_header("Expect"));
  }

  StubService stub_;
  // Must be declared after stub_, since its initializer asks the stub for its address.
  SigninClient client_{stub_.base_url()};
};

TEST(SigninClientSettings, AreTheServiceAndItsTimeOuts) {
  const SigninClient client = signin_client();
  EXPECT_EQ(client.base_url(), "https://app.tovik.localhost");
  EXPECT_TRUE(client.usable());
  EXPECT_EQ(client.settings().connect_timeout, 4s);
  // The timing tests further down are built on these 8 s; a change here means new bounds there.
  EXPECT_EQ(client.settings().total_timeout, 8s);
  EXPECT_EQ(client.settings().user_agent, "TovikDesktop-Signin/0.1.0");
}

TEST_F(ServiceCalls, RefreshSendsItsRequestAndTakesBothTokens) {
  // The extra member "other" must be passed over without spoiling the reply.
  stub_.script("/api/auth/refresh", {200, R"({"refreshToken":"new-refresh","token":"access-1","other":[1]})"});
  // The characters + / = have a meaning in URLs and forms; in the JSON body they must arrive
  // unchanged.
  const auto reply = refresh_tokens(client_, "old-refresh+/=");
  ASSERT_TRUE(reply.ok()) << static_cast<int>(reply.error());
  EXPECT_EQ(reply->token, "access-1");
  EXPECT_EQ(reply->refresh_token, "new-refresh");
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.path, "/api/auth/refresh");
  EXPECT_EQ(request.body, R"({"refreshToken":"old-refresh+/="})");
  expect_common_headers(request);
  EXPECT_FALSE(request.has_header("Authorization"));
}

TEST_F(ServiceCalls, MintSendsTheBearerTokenAndTheFixedPanel) {
  stub_.script("/api/sso/ticket", {200, R"({"ticket":"0123456789abcdef"})"});
  // A tab is the one control character that an HTTP header value may hold, so this token has to
  // pass through unaltered while the other control characters are turned down.
  const auto reply = mint_ticket(client_, "access-token\twith-tab");
  ASSERT_TRUE(reply.ok()) << static_cast<int>(reply.error());
  EXPECT_EQ(reply->ticket, "0123456789abcdef");
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.path, "/api/sso/ticket");
  EXPECT_EQ(request.body, R"({"panel":"fenu-desktop"})");
  EXPECT_EQ(request.header("Authorization"), "Bearer access-token\twith-tab");
  expect_common_headers(request);
}

TEST_F(ServiceCalls, ExchangeSendsTheTicketAndTakesTheSession) {
  stub_.script("/api/sso/client-session",
               {200, R"({"user":{"id":"user-1","name":"N"},"token":"","refreshToken":"r","x":null})"});
  // Holds what JSON must escape, quotes and a backslash, and what it need not, the two UTF-8 bytes
  // of an accented letter. The expected body has backslashes before the former and the latter as
  // raw bytes.
  const auto reply = exchange_ticket(client_, "ticket-\"quoted\"\\-\xC3\xA9");
  ASSERT_TRUE(reply.ok()) << static_cast<int>(reply.error());
  EXPECT_EQ(reply->user_id, "user-1");
  EXPECT_EQ(reply->token, "");
  EXPECT_EQ(reply->refresh_token, "r");
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.path, "/api/sso/client-session");
  EXPECT_EQ(request.body, "{\"ticket\":\"ticket-\\\"quoted\\\"\\\\-\xC3\xA9\"}");
  expect_common_headers(request);
  EXPECT_FALSE(request.has_header("Authorization"));
}

TEST_F(ServiceCalls, LogoutSendsBothMembersInByteOrderAndIgnoresTheReply) {
  // A failing status with a body that is not JSON: send_logout hands back no result, so all there
  // is to check is the request.
  stub_.script("/api/auth/logout", {500, "oops"});
  send_logout(client_, "refresh-\u0001");
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.path, "/api/auth/logout");
  EXPECT_EQ(request.body, R"({"everywhere":true,"refreshToken":"refresh-\u0001"})");
  expect_common_headers(request);
  EXPECT_FALSE(request.has_header("Authorization"));
}

TEST_F(ServiceCalls, AnAccessTokenThatCannotBeAHeaderIsNeverSent) {
  // The first token would begin a header line of its own if it were sent. The one with a NUL is
  // built with an explicit length, because a plain literal would end at the NUL and leave the
  // valid token "a".
  const std::string tokens[] = {"a\r\nX-Injected: 1", std::string("a\0b", 3), "a\x01", "a\x7f", "a\n"};
  for (const std::string& token : tokens) {
    const auto reply = mint_ticket(client_, token);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), NetFailure::Offline);
  }
  // Offline could also come from a connection that failed; the empty log shows that the tokens
  // were turned down before anything was sent.
  EXPECT_TRUE(stub_.requests().empty());
}

TEST_F(ServiceCalls, ARedirectIsNotFollowed) {
  // The body would make a good reply under status 200, so a client that looked at the body and not
  // the status would wrongly succeed here.
  stub_.script("/api/auth/refresh", {302, R"({"token":"a","refreshToken":"b"})"});
  const auto reply = refresh_tokens(client_, "r");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), NetFailure::Offline);
  EXPECT_EQ(stub_.requests().size(), 1u);
}

// One scripted reply and the outcome each call makes of it.
struct ReplyCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  const char* path;
  int status;
  std::string body;
  std::optional<NetFailure> failure;  // nothing: success
};

// Takes WithParamInterface and not TestWithParam, because ServiceCalls already derives from Test
// and a second Test base would make the class ambiguous.
class ReplyKinds : public ServiceCalls, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyKinds, GiveTheirOutcome) {
  const ReplyCase& c = GetParam();
  stub_.script(c.path, {c.status, c.body});
  std::optional<NetFailure> failure;
  // Copied into a std::string so that the comparisons below look at the text; == on two char
  // pointers would compare addresses.
  const std::string path = c.path;
  if (path == "/api/auth/refresh") {
    const auto r = refresh_tokens(client_, "refresh");
    if (!r) failure = r.error();
  } else if (path == "/api/sso/ticket") {
    const auto r = mint_ticket(client_, "access");
    if (!r) failure = r.error();
  } else {
    // Any path other than the two above ends up here, so a table row for a further call needs a
    // branch of its own first.
    const auto r = exchange_ticket(client_, "ticket");
    if (!r) failure = r.error();
  }
  // Two empty optionals are equal, so one comparison covers success as well as the kind of
  // failure.
  EXPECT_EQ(failure, c.failure);
}

constexpr const char* kRefresh = "/api/auth/refresh";
constexpr const char* kTicket = "/api/sso/ticket";
constexpr const char* kSession = "/api/sso/client-session";
constexpr auto kRefused = NetFailure::Refused;
constexpr auto kOffline = NetFailure::Offline;
constexpr auto kBad = NetFailure::BadReply;

// Several rows work in pairs. Refresh401 and Ticket500 carry bodies that would be good under 200,
// so the status must decide first. Ticket16Bytes and Ticket15Bytes sit on both sides of the
// shortest ticket accepted. A member with the wrong type, such as a number for a token, counts the
// same as a missing one, and 201 is a success just as 200 is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyKinds,
    testing::Values(
        ReplyCase{"RefreshGood", kRefresh, 200, R"({"token":"a","refreshToken":"b"})", std::nullopt},
        ReplyCase{"RefreshEmptyTokens", kRefresh, 201, R"({"token":"","refreshToken":""})", std::nullopt},
        ReplyCase{"RefreshMissingRefreshToken", kRefresh, 200, R"({"token":"a"})", kBad},
        ReplyCase{"RefreshTokenNumber", kRefresh, 200, R"({"token":1,"refreshToken":"b"})", kBad},
        ReplyCase{"RefreshNamesAreCaseSensitive", kRefresh, 200, R"({"Token":"a","refreshtoken":"b"})", kBad},
        ReplyCase{"RefreshJsonNull", kRefresh, 200, "null", kBad},
        ReplyCase{"RefreshEmptyArray", kRefresh, 200, "[]", kBad},
        ReplyCase{"RefreshNotJson", kRefresh, 200, "<html>", kBad},
        ReplyCase{"RefreshEmptyBody", kRefresh, 200, "", kBad},
        ReplyCase{"Refresh401", kRefresh, 401, R"({"token":"a","refreshToken":"b"})", kRefused},
        ReplyCase{"Refresh403", kRefresh, 403, "", kRefused},
        ReplyCase{"Refresh500", kRefresh, 500, "{}", kOffline},
        ReplyCase{"Refresh404", kRefresh, 404, "{}", kOffline},
        ReplyCase{"Refresh302", kRefresh, 302, "", kOffline},
        ReplyCase{"Ticket16Bytes", kTicket, 200, R"({"ticket":"0123456789abcdef"})", std::nullopt},
        ReplyCase{"Ticket15Bytes", kTicket, 200, R"({"ticket":"0123456789abcde"})", kBad},
        ReplyCase{"TicketNumber", kTicket, 200, R"({"ticket":1234567890123456789})", kBad},
        ReplyCase{"TicketMissing", kTicket, 200, R"({"tickets":"0123456789abcdef"})", kBad},
        ReplyCase{"Ticket401", kTicket, 401, "not json", kRefused},
        ReplyCase{"Ticket403", kTicket, 403, "{}", kRefused},
        ReplyCase{"Ticket500", kTicket, 500, R"({"ticket":"0123456789abcdef"})", kOffline},
        ReplyCase{"SessionGood", kSession, 200, R"({"user":{"id":"u"},"token":"t","refreshToken":"r"})", std::nullopt},
        ReplyCase{"SessionUserIsText", kSession, 200, R"({"user":"u","token":"t","refreshToken":"r"})", kBad},
        ReplyCase{"SessionEmptyUserId", kSession, 200, R"({"user":{"id":""},"token":"t","refreshToken":"r"})", kBad},
        ReplyCase{"SessionUserIdNumber", kSession, 200, R"({"user":{"id":7},"token":"t","refreshToken":"r"})", kBad},
        ReplyCase{"SessionMissingUser", kSession, 200, R"({"token":"t","refreshToken":"r"})", kBad},
        ReplyCase{"SessionMissingToken", kSession, 200, R"({"user":{"id":"u"},"refreshToken":"r"})", kBad},
        ReplyCase{"SessionJsonNull", kSession, 200, "null", kBad},
        ReplyCase{"Session401", kSession, 401, "", kRefused},
        ReplyCase{"Session502", kSession, 502, "", kOffline}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(ServiceCalls, ARefusalIsTakenFromTheStatusWithoutWaitingForTheBody) {
  // The body breaks off in the middle of its JSON and the rest does not follow, so a client that
  // read to the end would sit here until its time-out.
  stub_.script("/api/auth/refresh", {401, R"({"a":)", StubReply::Mode::StallInBody});
  const auto start = std::chrono::steady_clock::now();
  const auto reply = refresh_tokens(client_, "refresh");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);  // not the client's total time-out
  ASSERT_FALSE(reply.ok());
  // Refused and not BadReply: with a 401 the unfinished body plays no part.
  EXPECT_EQ(reply.error(), NetFailure::Refused);
}

TEST_F(ServiceCalls, LogoutDoesNotWaitForABody) {
  stub_.script("/api/auth/logout", {200, R"({"ok":)", StubReply::Mode::StallInBody});
  const auto start = std::chrono::steady_clock::now();
  send_logout(client_, "refresh");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);  // not the client's total time-out
  // The stub has the whole request although its own reply was never finished, so returning early
  // does not cost the sign-out.
  EXPECT_EQ(stub_.requests().size(), 1u);
}

// Both slow cases run at the same time, each on a client of its own, so the
// test costs one total time-out (8 s), not two.
TEST_F(ServiceCalls, AReplyThatStopsBeforeOrAfterItsStatusEndsWithTheTotalTimeOut) {
  stub_.script("/api/sso/ticket", {200, "", StubReply::Mode::NeverAnswer});
  stub_.script("/api/auth/refresh", {200, R"({"token":"a",)", StubReply::Mode::StallInBody});
  // Each is written by one thread and read only after both joins, so no lock is needed. One that
  // stays empty would mean that its call succeeded.
  std::optional<NetFailure> silent, stalled;
  const auto start = std::chrono::steady_clock::now();
  std::thread first([&] {
    SigninClient client(stub_.base_url());
    const auto r = mint_ticket(client, "access");
    if (!r) silent = r.error();
  });
  std::thread second([&] {
    SigninClient client(stub_.base_url());
    const auto r = refresh_tokens(client, "refresh");
    if (!r) stalled = r.error();
  });
  first.join();
  second.join();
  // The stub would hold both for a minute: the client's 8 s ended them.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Measures the slower of the two calls. The lower bound rules out an early failure of both, such
  // as a refused connection, and the upper one leaves room for a slow machine while staying well
  // under the stub's minute.
  EXPECT_GE(elapsed, 8s);
  EXPECT_LT(elapsed, 20s);
  // No status ever arrived, so for the caller the service was not there.
  EXPECT_EQ(silent, NetFailure::Offline);
  // A status of 200 had arrived before the body stalled, so the service did answer and the fault
  // counts as one of the reply.
  EXPECT_EQ(stalled, NetFailure::BadReply);
}

TEST_F(ServiceCalls, AServerTheSystemStoreDoesNotTrustIsOffline) {
  const SigninClient untrusting(stub_.base_url(), "");
  const auto reply = refresh_tokens(untrusting, "refresh");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), NetFailure::Offline);
  // TLS checks the certificate before any HTTP is sent, so the refresh token never left the client
  // and the stub has nothing to record.
  EXPECT_TRUE(stub_.requests().empty());
}

TEST_F(ServiceCalls, AClientThatCannotBeBuiltFallsBackToDefaults) {
  const SigninClient fallback(stub_.base_url(), "/nonexistent/trust.pem");
  EXPECT_TRUE(fallback.usable());
  // The fallback does not keep the usual limits: the total time-out is 30 s in place of 8 s, and
  // there is no user agent of its own.
  EXPECT_EQ(fallback.settings().connect_timeout, 0ms);
  EXPECT_EQ(fallback.settings().total_timeout, 30s);
  EXPECT_EQ(fallback.settings().user_agent, "");
  // Without the test certificate the stub is not trusted.
  EXPECT_FALSE(refresh_tokens(fallback, "refresh").ok());
}

// Sends this process's https requests through `proxy_url` (as the user's
// https_proxy would) while it lives, then puts the variables back.
class ProxyEnvironment {
 public:
  explicit ProxyEnvironment(const std::string& proxy_url) {
    // All six names are cleared, not just the one set below: a no_proxy entry that matches the
    // host would let requests pass the proxy by, and another spelling could name a different
    // proxy.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      const char* value = std::getenv(name);
      // Copied at once, because the pointer from getenv need not stay valid after the variable is
      // removed. An empty optional records "was not set", which differs from "set to nothing".
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      ::unsetenv(name);
    }
    ::setenv("https_proxy", proxy_url.c_str(), 1);
  }
  ~ProxyEnvironment() {
    // A variable that was not set before is removed again and not set to an empty text, since
    // programs can tell the two apart.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  // A copy would put the variables back when it died, while the first object was still meant to
  // hold them.
  ProxyEnvironment(const ProxyEnvironment&) = delete;
  ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The proxy's own "200 Connection established" is no reply of the service:
// a tunnel that fails after it is Offline, and through a working tunnel the
// service's status counts.
TEST_F(ServiceCalls, BehindAProxyOnlyTheServiceStatusCounts) {
  {
    // The block ends this proxy's environment before the second one begins, so the second saves
    // the user's own values and not this proxy's address. Within the block the variables are
    // restored first and the proxy goes last.
    test_support::ConnectProxy dropping(0);
    const ProxyEnvironment environment(dropping.url());
    const auto reply = refresh_tokens(client_, "refresh");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), NetFailure::Offline);
    // client_ was built before the variable was set, so this also shows that the proxy is looked
    // up when a request is made and not when the client is built.
    ASSERT_EQ(dropping.connects().size(), 1u);  // the request did go through the proxy
    EXPECT_EQ(dropping.connects()[0], "CONNECT app.tovik.localhost:" + std::to_string(stub_.port()) + " HTTP/1.1");
  }
  test_support::ConnectProxy tunnel(stub_.port());
  const ProxyEnvironment environment(tunnel.url());
  stub_.script("/api/auth/refresh", {401, "{}"});
  const auto refused = refresh_tokens(client_, "refresh");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), NetFailure::Refused);
  stub_.script("/api/auth/refresh", {200, R"({"token":"a","refreshToken":"b"})"});
  EXPECT_TRUE(refresh_tokens(client_, "refresh").ok());
  // Only asks for at least one tunnel, so the test holds whether the second call opens a new one
  // or uses the first again.
  EXPECT_FALSE(tunnel.connects().empty());
  // One for the 401 and one for the 200; the call through the dropping proxy never reached the
  // stub.
  EXPECT_EQ(stub_.requests().size(), 2u);
}

TEST(ServiceCallsUnreachable, AClosedPortIsOffline) {
  int port = 0;
  {
    // Borrowed for its port number: when the block ends, nothing answers there any more.
    StubService gone;
    port = gone.port();
  }
  const SigninClient client("https://app.tovik.localhost:" + std::to_string(port));
  const auto reply = exchange_ticket(client, "ticket");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), NetFailure::Offline);
  send_logout(client, "refresh");  // returns after the failed connection
}

}  // namespace
}  // namespace tovik::signin
