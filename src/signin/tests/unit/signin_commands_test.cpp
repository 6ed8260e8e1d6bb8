// The sign-in commands' own decisions, without a secret store or a service:
// which calls are refused before anything is touched, what a switched-off
// shared sign-in answers, the blank-credential checks that come before the
// device lock, the join failure and the service failures' texts.
#include "src/signin/last_seen_signout.h"
#include "src/signin/signin_commands.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "src/common/own_page.h"
#include "src/common/panel_address.h"
#include "src/signin/signin_log.h"

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

// A calling window that is only a label and an address, and remembers what
// the commands asked of it.
struct FakeWindow {
  std::string label;
  std::string address;
  std::mutex mutex;
  std::vector<std::string> asked;  // "clear, then load <href>"

  std::vector<std::string> requests() {
    std::lock_guard lock(mutex);
    return asked;
  }
};

SigninCaller caller_for(const std::shared_ptr<FakeWindow>& window) {
  return SigninCaller{
      .is_own_page = [window] { return is_own_page_address(window->label, window->address); },
      .clear_then_load =
          [window](const shell::Url& url) {
            std::lock_guard lock(window->mutex);
            window->asked.push_back("clear, then load " + url.href());
          },
  };
}

// An answer to wait for.
struct Awaited {
  std::shared_ptr<std::promise<base::Result<json>>> promise = std::make_shared<std::promise<base::Result<json>>>();
  std::future<base::Result<json>> future = promise->get_future();
  SigninAnswer answer() {
    return [promise = promise](base::Result<json> result) { promise->set_value(std::move(result)); };
  }
  base::Result<json> get() {
    if (future.wait_for(20s) != std::future_status::ready) return base::err("(no answer)");
    return future.get();
  }
};

// The reply as the page would see it: the value's JSON text, or the failure.
std::string seen(const base::Result<json>& result) { return result ? result->dump() : "error: " + result.error(); }

class SigninCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("signin-commands-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    ::setenv("TOVIK_SIGNIN_DIR", dir_.c_str(), 1);
    ::unsetenv("TOVIK_SHARED_SIGNIN");
    last_seen_signout.exchange(0);
  }
  void TearDown() override {
    ::unsetenv("TOVIK_SIGNIN_DIR");
    ::unsetenv("TOVIK_SHARED_SIGNIN");
    fs::remove_all(dir_);
  }

  // Runs every window-bound command from `window`, each answered before the
  // next starts; gives the answers in the order state, mint, share,
  // forget_here.
  std::vector<std::string> run_window_commands(const std::shared_ptr<FakeWindow>& window) {
    std::vector<std::string> answers;
    answers.push_back(seen(signin_state(caller_for(window))));
    Awaited mint, share, forget_here;
    signin_mint(caller_for(window), "access-token-of-the-page", mint.answer());
    answers.push_back(seen(mint.get()));
    signin_share(caller_for(window), "ticket-of-the-page", share.answer());
    answers.push_back(seen(share.get()));
    signin_forget_here(caller_for(window), forget_here.answer());
    answers.push_back(seen(forget_here.get()));
    return answers;
  }

  fs::path dir_;
};

TEST_F(SigninCommandsTest, CallsFromAnyOtherWindowOrPageAreRefusedBeforeAnythingIsTouched) {
  // With the shared sign-in on: a command that went past the check would
  // take the device lock (creating the sign-in directory), log a line or
  // read the store.
  const char* panel_host_page = "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18";
  struct Case {
    const char* label;
    const char* address;
  };
  for (const Case& c : {Case{"tovik-battle-1", panel_host_page}, Case{"private-x", panel_host_page},
                        Case{"tovik-game", panel_host_page}, Case{"splash", panel_host_page},
                        Case{"main", "https://other.tovik.localhost/app/typing"},
                        Case{"main", "https://globe.tovik.localhost/"},
                        Case{"main", "http://app.tovik.localhost/app/typing"},
                        Case{"main", "tovik://localhost/index.html"}}) {
    auto window = std::make_shared<FakeWindow>();
    window->label = c.label;
    window->address = c.address;
    ::testing::internal::CaptureStderr();
    const auto answers = run_window_commands(window);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.label << " " << c.address;
    EXPECT_EQ(answers, (std::vector<std::string>(4, "error: no"))) << c.label << " " << c.address;
    EXPECT_TRUE(window->requests().empty()) << c.label << " " << c.address;
    EXPECT_FALSE(fs::exists(dir_)) << c.label << " " << c.address;
  }
}

TEST_F(SigninCommandsTest, SwitchedOffTheCommandsAnswerFalseAndForgetHereStillClearsAndReloads) {
  ::setenv("TOVIK_SHARED_SIGNIN", " 0\n", 1);
  fs::create_directories(dir_);
  std::ofstream(dir_ / "signed-out-at") << "1700000000321\n";
  auto window = std::make_shared<FakeWindow>();
  window->label = "main";
  window->address = "https://app.tovik.localhost/app/other?x=1";

  ::testing::internal::CaptureStderr();
  const auto answers = run_window_commands(window);
  Awaited forget;
  signin_forget(forget.answer());
  const std::string forgot = seen(forget.get());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[tovik-signin] forget: this app clears its cookies now\n");

  EXPECT_EQ(answers, (std::vector<std::string>{R"({"signed_in":false})", "false", "false", "false"}));
  EXPECT_EQ(forgot, "false");
  // Back to the built-in panel address, not the address it was on.
  EXPECT_EQ(window->requests(), (std::vector<std::string>{"clear, then load " + panel_address()}));
  EXPECT_EQ(last_seen_signout.load(), 1700000000321);
  // Nothing took the lock or wrote the marker.
  EXPECT_FALSE(fs::exists(dir_ / "device.lock"));
  std::ifstream marker(dir_ / "signed-out-at");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(marker), {}), "1700000000321\n");
}

TEST_F(SigninCommandsTest, BlankCredentialsFailBeforeTheLockIsTaken) {
  struct Case {
    const char* credential;
    base::Result<bool> (*task)(const fs::path&, const std::string&);
    const char* log;
    const char* failure;
  };
  // Blanks, tabs, a line end, a no-break space and an ideographic space.
  const char* blank = " \t\n\u00a0\u3000 ";
  for (const Case& c : {Case{blank, mint_task, "[tovik-signin] mint: bad-token\n", "bad-token"},
                        Case{"", mint_task, "[tovik-signin] mint: bad-token\n", "bad-token"},
                        Case{blank, adopt_task, "[tovik-signin] adopt: bad-ticket\n", "bad-ticket"},
                        Case{"", adopt_task, "[tovik-signin] adopt: bad-ticket\n", "bad-ticket"}}) {
    ::testing::internal::CaptureStderr();
    auto result = c.task(dir_, c.credential);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.failure);
    EXPECT_FALSE(fs::exists(dir_)) << "the device lock was taken";
  }
}

TEST_F(SigninCommandsTest, WorkThatEndsWithoutAResultIsTheWorkerFailure) {
  std::promise<base::Result<bool>> failed, delivered;
  on_blocking_pool([]() -> base::Result<bool> { throw std::runtime_error("cancelled"); },
                   [&](base::Result<bool> result) { failed.set_value(std::move(result)); });
  on_blocking_pool([]() -> base::Result<bool> { return base::err("busy"); },
                   [&](base::Result<bool> result) { delivered.set_value(std::move(result)); });
  auto first = failed.get_future();
  auto second = delivered.get_future();
  ASSERT_EQ(first.wait_for(20s), std::future_status::ready);
  ASSERT_EQ(second.wait_for(20s), std::future_status::ready);
  auto worker = first.get();
  ASSERT_FALSE(worker);
  EXPECT_EQ(worker.error(), "worker");
  auto busy = second.get();
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error(), "busy");
}

TEST(SigninErrorOf, ServiceFailuresBecomeTheCommandsTexts) {
  EXPECT_EQ(signin_error_of(signin::NetFailure::Refused), signin::SigninError::refused());
  EXPECT_EQ(signin_error_of(signin::NetFailure::Refused).text(), "refused");
  EXPECT_EQ(signin_error_of(signin::NetFailure::Offline).text(), "unavailable");
  EXPECT_EQ(signin_error_of(signin::NetFailure::BadReply).text(), "bad-reply");
}

}  // namespace
}  // namespace tovik::app
