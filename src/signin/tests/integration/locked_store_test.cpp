// A locked keyring: unlocking it may show the user a prompt, which can take
// any time, so every operation that changes the shared record unlocks (or
// finds the store locked and ends "no-vault") before it takes the device
// lock. Here no prompter can answer, so the unlock fails: each operation must
// end "no-vault" at once, not wait for the device lock another program holds.
// A process of its own: the session's keyring stays locked afterwards.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/process.h"
#include "src/signin/signin_commands.h"
#include "src/signin/signin_log.h"
#include "src/signin/startup_session.h"

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(LockedStore, EveryRecordChangeEndsNoVaultWithoutWaitingForTheDeviceLock) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("signin-locked-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ::setenv("TOVIK_SIGNIN_DIR", dir.c_str(), 1);
  ::unsetenv("TOVIK_SHARED_SIGNIN");
  std::ofstream(dir / "device.lock") << "1\n";  // another program's fresh lock

  const auto locked = base::run_and_wait(
      {.program = "gdbus",
       .args = {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                "[objectpath '/org/freedesktop/secrets/aliases/default']"},
       .out = base::Stdio::Null});
  ASSERT_TRUE(locked && locked->success());

  struct Case {
    const char* name;
    std::function<std::string()> run;  // the outcome's text
    std::string log;
  };
  const Case cases[] = {
      {"start-up",
       [] {
         auto result = start_shared_session("https://app.tovik.localhost/app/typing");
         return result ? std::string("hand-off") : std::string(start_reason_text(result.error()));
       },
       "[tovik-signin] start: own sign-in (no-vault)\n"},
      {"mint", [&] { return mint_task(dir, "access-token").error(); }, "[tovik-signin] mint: no-vault\n"},
      {"adopt", [&] { return adopt_task(dir, "ticket-0123456789").error(); }, "[tovik-signin] adopt: no-vault\n"},
      {"forget", [&] { return forget_task(dir).error(); }, "[tovik-signin] forget: no-vault\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStderr();
    const std::string outcome = c.run();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);  // the lock's 3 s were not waited out
    EXPECT_EQ(outcome, "no-vault");
    EXPECT_EQ(log, c.log);
    std::ifstream in(dir / "device.lock");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1\n");  // the other program's, untouched
  }
  EXPECT_FALSE(fs::exists(dir / "signed-out-at"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tovik::app
