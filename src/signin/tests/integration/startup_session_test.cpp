// The start-up shared session against the real keyring of the test session
// and the stand-in of the service on 127.0.0.1:443, where the test settings'
// service host (app.tovik.localhost) points.
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "shared-signin/src/shared_record.h"
#include "shared-signin/src/vault.h"
#include "src/signin/last_seen_signout.h"
#include "src/signin/signin_log.h"
#include "src/signin/startup_session.h"
#include "tests/fake-service/fake_service.h"
#include "tests/harness/loopback_https.h"

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
using fake::FakeService;
using fake::Reply;
namespace fs = std::filesystem;

constexpr std::string_view kPanel = "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18";
// A stored text that is a valid record but not in our own member order, so
// "unchanged" can only mean byte for byte.
const std::string kStored =
    R"({ "updated_at": 17, "refresh_token": "old-refresh-token-0123", "v": 1, "user_id": "user_7", "x": [1] })";

class StartupSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* pki = std::getenv("TOVIK_TEST_PKI_DIR");
    ASSERT_NE(pki, nullptr);
    auto started = FakeService::start({.pki_dir = pki, .pages_dir = TOVIK_SOURCE_DIR "/tests/fake-service/pages"});
    if (!started) {
      TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS("the stand-in of the service cannot serve 127.0.0.1:443: " << started.error());
    }
    // The static raw pointer takes over ownership here, because the service must outlive this
    // function; TearDownTestSuite deletes it. A start that failed leaves it null, which SetUp
    // checks before any use.
    service_ = std::move(started).value().release();
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }

  void SetUp() override {
    if (service_ == nullptr) {
      TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS("no stand-in of the service");
    }
    service_->reset();
    // The process id and the test name keep concurrent runs and neighbouring tests apart, as in
    // "signin-4242-StoreFailureIsNoVault". The directory is removed but not created here, so a
    // test that puts a file in it must create it first.
    dir_ = fs::path(::testing::TempDir()) / ("signin-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    ::setenv("TOVIK_SIGNIN_DIR", dir_.c_str(), 1);
    ::unsetenv("TOVIK_SHARED_SIGNIN");
    last_seen_signout.exchange(0);
    (void)entry().remove();
  }

  void TearDown() override {
    // Every path that took the device lock gives it back.
    EXPECT_FALSE(fs::exists(dir_ / "device.lock"));
    (void)entry().remove();
  }

  // Built from the same vault_ids() as the shared record, so the tests read and write the very
  // item the start-up uses.
  static signin::VaultEntry entry() {
    auto ids = signin::vault_ids();
    return signin::VaultEntry(ids.service, ids.account);
  }
  // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
  // on.
  static void store(const std::string& text) { ASSERT_TRUE(entry().set_secret(text)); }
  // The stored secret, or nothing when there is no item.
  static std::optional<std::string> stored() {
    // Any failed read counts as nothing, whatever its cause.
    auto secret = entry().get_secret();
    if (!secret) return std::nullopt;
    return secret.value();
  }
  void write_marker(const std::string& text) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "signed-out-at") << text;
  }

  // Runs the start-up with standard error captured; gives its result and the
  // sign-in lines it wrote.
  base::Result<std::string, StartReason> run(std::string_view start = kPanel) {
    ::testing::internal::CaptureStderr();
    // Calls the inner function, so the TOVIK_SHARED_SIGNIN switch plays no part here; tests of the
    // switch go through startup_handoff(). Each run replaces log_, so a loop sees just the lines
    // of its latest run.
    auto result = start_shared_session(start);
    log_ = ::testing::internal::GetCapturedStderr();
    return result;
  }

  std::vector<fake::Request> api_requests() const {
    auto all = service_->requests();
    // rfind with position 0 matches only at the start of the path: "/api/auth/refresh" stays,
    // "/app/typing" is dropped.
    std::erase_if(all, [](const fake::Request& r) { return r.path.rfind("/api/", 0) != 0; });
    return all;
  }

  static inline FakeService* service_ = nullptr;
  fs::path dir_;
  std::string log_;
};

// Each value trims to exactly "0". The marker and the record are planted so that any work done
// would show: reading the marker would set last_seen_signout to 5000, and a refresh would reach
// the service and rotate the token.
TEST_F(StartupSessionTest, SwitchedOffOnlyLogsAndTouchesNothing) {
  store(kStored);
  write_marker("5000\n");
  for (const char* value : {"0", " 0\n", "\t0 "}) {
    ::setenv("TOVIK_SHARED_SIGNIN", value, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(startup_handoff(kPanel), std::nullopt) << value;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[tovik-signin] start: off\n");
  }
  EXPECT_EQ(last_seen_signout.load(), 0);
  EXPECT_TRUE(service_->requests().empty());
  EXPECT_EQ(stored(), kStored);
  EXPECT_FALSE(fs::exists(dir_ / "device.lock"));
}

// The marker is read before the lock and the record, so its value is taken over even though the
// start-up then ends without a record. The blanks and the newline around the number do not spoil
// it.
TEST_F(StartupSessionTest, NoRecordSendsNothingAndTakesTheMarker) {
  write_marker("  1700000000123\n");
  auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), StartReason::NoRecord);
  EXPECT_EQ(log_, "[tovik-signin] start: own sign-in (no-record)\n");
  EXPECT_EQ(last_seen_signout.load(), 1700000000123);
  EXPECT_TRUE(api_requests().empty());
}

// One text is not JSON, one has v 2 instead of 1, and one has a refresh token of only five bytes.
// All three end before the refresh call; the record is deleted only after a refusal by the
// service, so the text stays.
TEST_F(StartupSessionTest, UnreadableOrInvalidRecordsCountAsNone) {
  for (const char* text : {"not json", R"({"v":2,"user_id":"u","refresh_token":"0123456789abcdef","updated_at":1})",
                           R"({"v":1,"user_id":"u","refresh_token":"short","updated_at":1})"}) {
    store(text);
    auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StartReason::NoRecord) << text;
    EXPECT_EQ(stored(), text);  // left for the next store to replace
  }
  EXPECT_TRUE(api_requests().empty());
}

TEST_F(StartupSessionTest, StoreFailureIsNoVault) {
  store(kStored);
  // A second item that matches the shared item's attributes makes the lookup
  // ambiguous: the store cannot be used.
  static const SecretSchema kWide = {"org.tovik.Duplicate", SECRET_SCHEMA_DONT_MATCH_NAME,
                                     {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"copy", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  const std::string service(signin::vault_ids().service);
  GError* error = nullptr;
  // The extra "copy" attribute keeps this item from replacing the shared one, and lets the clear
  // at the end of the test pick out this item alone.
  ASSERT_TRUE(secret_password_store_sync(&kWide, SECRET_COLLECTION_DEFAULT, "duplicate", kStored.c_str(), nullptr,
                                         &error, "service", service.c_str(), "username", "shared", "target",
                                         "default", "copy", "2", nullptr));
  auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), StartReason::NoVault);
  EXPECT_EQ(log_, "[tovik-signin] start: own sign-in (no-vault)\n");
  EXPECT_TRUE(api_requests().empty());
  // Must go before the test ends: the keyring outlives the test, and a leftover twin would make
  // later lookups of the shared item ambiguous too.
  EXPECT_TRUE(secret_password_clear_sync(&kWide, nullptr, &error, "copy", "2", nullptr));
}

TEST_F(StartupSessionTest, BusyLockGivesUpAfterTheTimeOutAndKeepsTheMarker) {
  store(kStored);
  write_marker("42\n");
  fs::create_directories(dir_);
  std::ofstream(dir_ / "device.lock") << "1\n";  // another program's fresh lock
  const auto before = std::chrono::steady_clock::now();
  auto result = run();
  const auto waited = std::chrono::steady_clock::now() - before;
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), StartReason::Busy);
  EXPECT_EQ(log_, "[tovik-signin] start: own sign-in (busy)\n");
  // 42 although the lock was never taken: the marker is taken over before the wait for the lock
  // begins.
  EXPECT_EQ(last_seen_signout.load(), 42);
  EXPECT_TRUE(api_requests().empty());
  EXPECT_EQ(stored(), kStored);
  std::printf("busy start-up waited %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
  // TearDown expects no lock file, so the planted one has to be removed here.
  fs::remove(dir_ / "device.lock");  // the other program's, not ours
}

// Failures at the refresh and at the ticket, with what stays in the store.
TEST_F(StartupSessionTest, ServiceFailuresFallBackAndKeepOrDropTheRecord) {
  // What is left tells how far the start-up got. A refusal at either call deletes the record,
  // another failure before the store leaves the old text, and another failure at the ticket leaves
  // the rotated token, which was stored before the ticket was asked for.
  enum class Left { Deleted, Unchanged, Rotated };
  struct Case {
    const char* name;
    Reply refresh;
    // Without a value the case also expects that no ticket request is sent at all.
    std::optional<Reply> ticket;  // scripted when the refresh succeeds
    StartReason reason;
    Left left;
  };
  const Reply good_refresh = Reply::json(200, {{"token", "access-1"}, {"refreshToken", "new-refresh-token-456"}});
  // The two 15-byte cases differ on purpose. A refresh token of that length passes the service
  // call but makes no valid record, hence NoVault with the old text kept. A ticket of that length
  // fails the ticket call itself, hence Offline, after the new record was stored.
  const std::vector<Case> cases = {
      {"refresh 401", Reply::json(401, {{"error", "x"}}), std::nullopt, StartReason::Refused, Left::Deleted},
      {"refresh 403", Reply::json(403, {}), std::nullopt, StartReason::Refused, Left::Deleted},
      {"refresh 500", Reply::json(500, {}), std::nullopt, StartReason::Offline, Left::Unchanged},
      {"refresh 302", Reply{.status = 302, .headers = {{"Location", "/x"}}}, std::nullopt, StartReason::Offline,
       Left::Unchanged},
      {"refresh without refreshToken", Reply::json(200, {{"token", "a"}}), std::nullopt, StartReason::Offline,
       Left::Unchanged},
      {"refresh not json", Reply{.status = 200, .body = "<html>"}, std::nullopt, StartReason::Offline,
       Left::Unchanged},
      {"refresh token of 15 bytes", Reply::json(200, {{"token", "a"}, {"refreshToken", "123456789012345"}}),
       std::nullopt, StartReason::NoVault, Left::Unchanged},
      {"refresh token with a blank", Reply::json(200, {{"token", "a"}, {"refreshToken", "1234567890 123456"}}),
       std::nullopt, StartReason::NoVault, Left::Unchanged},
      {"ticket 403", good_refresh, Reply::json(403, {}), StartReason::Refused, Left::Deleted},
      {"ticket 401", good_refresh, Reply::json(401, {}), StartReason::Refused, Left::Deleted},
      {"ticket 500", good_refresh, Reply::json(500, {}), StartReason::Offline, Left::Rotated},
      {"ticket of 15 bytes", good_refresh, Reply::json(200, {{"ticket", "123456789012345"}}), StartReason::Offline,
       Left::Rotated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one test, so the requests, the scripted replies and the record, perhaps deleted
    // or rotated by the case before, are set afresh.
    service_->reset();
    store(kStored);
    service_->script("/api/auth/refresh", c.refresh);
    if (c.ticket) service_->script("/api/sso/ticket", *c.ticket);
    // A throwaway record supplies the current time in the unit and clock of updated_at. Its token
    // has 16 bytes because create() gives nothing for an invalid one, and the result is used
    // unchecked.
    const std::int64_t before = signin::SharedRecord::create("u", "0123456789abcdef")->updated_at;

    auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.reason);
    EXPECT_EQ(log_, "[tovik-signin] start: own sign-in (" + std::string(start_reason_text(c.reason)) + ")\n");
    // Both refresh tokens contain the word "token", so either one leaking into the line would fail
    // here.
    EXPECT_EQ(log_.find("token"), std::string::npos);

    auto refreshes = service_->requests("/api/auth/refresh");
    // Exactly one: a failed refresh is not retried.
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].json(), nlohmann::json({{"refreshToken", "old-refresh-token-0123"}}));
    auto tickets = service_->requests("/api/sso/ticket");
    EXPECT_EQ(tickets.size(), c.ticket ? 1u : 0u);
    if (c.ticket) {
      EXPECT_EQ(tickets[0].header("authorization"), "Bearer access-1");
    }

    auto left = stored();
    switch (c.left) {
      case Left::Deleted: EXPECT_EQ(left, std::nullopt); break;
      case Left::Unchanged: EXPECT_EQ(left, kStored); break;
      case Left::Rotated: {
        ASSERT_TRUE(left);
        auto record = signin::SharedRecord::from_json(*left);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->user_id, "user_7");
        EXPECT_EQ(record->refresh_token, "new-refresh-token-456");
        EXPECT_GE(record->updated_at, before);
        // Parsing and writing again gives the same bytes, so the stored text is in the program's
        // own form; the extra member "x" and the member order of kStored are gone.
        EXPECT_EQ(*left, record->to_json());
        break;
      }
    }
    EXPECT_FALSE(fs::exists(dir_ / "device.lock"));
  }
}

// The ticket and the token contain +, / and =. In the address the ticket's become %2B, %2F and
// %3D, while the keyring must hold the token unescaped.
TEST_F(StartupSessionTest, SuccessGivesTheHandOffAddressAndStoresTheNewToken) {
  store(kStored);
  service_->script("/api/auth/refresh",
                   Reply::json(200, {{"token", "access-2"}, {"refreshToken", "rotated+token/with=signs"}, {"x", 1}}));
  service_->script("/api/sso/ticket", Reply::json(200, {{"ticket", "tkt+/=0123456789abc"}}));

  auto result = run();
  ASSERT_TRUE(result) << start_reason_text(result.error());
  EXPECT_EQ(*result,
            "https://app.tovik.localhost/api/sso/session?ticket=tkt%2B%2F%3D0123456789abc"
            "&next=%2Fapp%2Ftyping%3Fstandalone%3D1%26sv%3D2.5.0.18");
  EXPECT_EQ(log_, "[tovik-signin] start: shared session \u2192 ticket hand-off\n");

  auto tickets = service_->requests("/api/sso/ticket");
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].header("authorization"), "Bearer access-2");
  EXPECT_EQ(tickets[0].json(), nlohmann::json({{"panel", "fenu-desktop"}}));
  auto record = signin::SharedRecord::from_json(stored().value_or(""));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->user_id, "user_7");
  EXPECT_EQ(record->refresh_token, "rotated+token/with=signs");
}

TEST_F(StartupSessionTest, CommandLineStartAddressGivesItsOwnNextPath) {
  store(kStored);
  service_->script("/api/sso/ticket", Reply::json(200, {{"ticket", "ABCDEFGHIJKLMNOP"}}));
  auto result = run("  https://app.tovik.localhost/app/other/deep?x=1&y=%20#top");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result,
            "https://app.tovik.localhost/api/sso/session?ticket=ABCDEFGHIJKLMNOP"
            "&next=%2Fapp%2Fother%2Fdeep%3Fx%3D1%26y%3D%2520%23top");
  ::testing::internal::CaptureStderr();
  // This second start-up refreshes with the record the first one stored, not with kStored.
  EXPECT_EQ(startup_handoff(kPanel).has_value(), true);  // the switch on: same path as above
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace tovik::app
