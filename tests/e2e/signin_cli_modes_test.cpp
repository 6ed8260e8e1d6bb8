// The program as a command-line tool for the shared sign-in: the state and
// sign-out modes against the session's real keyring and sign-in directory,
// run without a display, each printing its one line on the right stream.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/env.h"
#include "tests/e2e/signin_commands_page.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using namespace signin_page;
namespace fs = std::filesystem;

const std::string kSignedIn = "shared sign-in: signed in\n";
const std::string kSignedOut = "shared sign-in: signed out\n";

class SigninCliModes : public E2eTest {
 protected:
  // Runs the program to its end with `args` after its name, in `session`,
  // without a display. `name` is what it is started as (its element 0).
  RunOutput run(const Session& session, std::vector<std::string> args, EnvChanges env = {},
                std::string name = program_path()) {
    env["DISPLAY"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    std::vector<std::string> argv = {std::move(name)};
    argv.insert(argv.end(), args.begin(), args.end());
    auto ran = run_to_end({.argv = std::move(argv), .env = session.environment(env), .name = "tovik-typing-test"});
    EXPECT_TRUE(ran) << (ran ? "" : ran.error());
    if (!ran) return {};
    EXPECT_TRUE(ran->exit.exited) << "ended by signal " << ran->exit.signal;
    return std::move(ran).value();
  }
};

TEST_F(SigninCliModes, StateModeTellsWhetherARecordIsStored) {
  auto* session = new_session("cli-state");
  ASSERT_TRUE(session);
  const std::vector<std::string> state = {"--tovik-signin-state"};

  auto none = run(*session, state);
  EXPECT_EQ(none.exit.code, 0);
  EXPECT_EQ(none.out, kSignedOut);
  ASSERT_TRUE(session->store_record("not a record"));
  auto unreadable = run(*session, state);
  EXPECT_EQ(unreadable.exit.code, 0);
  EXPECT_EQ(unreadable.out, kSignedOut);

  ASSERT_TRUE(session->store_record(record_text("user_cli", unique_text("refresh-token-cli"))));
  auto signed_in = run(*session, state);
  EXPECT_EQ(signed_in.exit.code, 0);
  EXPECT_EQ(signed_in.out, kSignedIn);
  // Whatever the windowed program's switch says, and without waiting for a
  // lock another program holds.
  session->hold_device_lock();
  auto switched_off = run(*session, state, {{"TOVIK_SHARED_SIGNIN", "0"}});
  session->release_device_lock();
  EXPECT_EQ(switched_off.exit.code, 0);
  EXPECT_EQ(switched_off.out, kSignedIn);

  // The flag as the program's own name: found on PATH under that name.
  const fs::path bin = session->root() / "bin";
  fs::create_directories(bin);
  fs::create_symlink(program_path(), bin / "--tovik-signin-state");
  const std::string path = base::env_bytes("PATH").value_or("");
  ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  auto as_name = run(*session, {}, {}, "--tovik-signin-state");
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(as_name.exit.code, 0);
  EXPECT_EQ(as_name.out, kSignedIn);
}

TEST_F(SigninCliModes, SignoutModeRemovesTheRecordThenFindsNoneAndRaisesTheMarkerEachTime) {
  auto* session = new_session("cli-signout");
  ASSERT_TRUE(session);
  const std::string refresh = unique_text("refresh-token-signout");
  ASSERT_TRUE(session->store_record(record_text("user_signout", refresh)));

  auto removed = run(*session, {"--tovik-signout"});
  EXPECT_EQ(removed.exit.code, 0);
  EXPECT_EQ(removed.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_FALSE(session->stored_record());
  const auto first = marker(*session);
  ASSERT_TRUE(first);
  auto revoked = service().requests("/api/auth/logout", fake::body_contains(refresh));
  ASSERT_EQ(revoked.size(), 1u);
  EXPECT_EQ(revoked[0].json(), json({{"everywhere", true}, {"refreshToken", refresh}}));

  // After an address of the panel host: still the mode, and no window.
  auto again = run(*session, {page_url("typing"), "--tovik-signout"});
  EXPECT_EQ(again.exit.code, 0);
  EXPECT_EQ(again.out, "shared sign-in: signed out (no record)\n");
  const auto second = marker(*session);
  ASSERT_TRUE(second);
  EXPECT_GT(*second, *first);
}

TEST_F(SigninCliModes, SignoutWhileAnotherProgramHoldsTheLockIsBusyWithStatusTwo) {
  auto* session = new_session("cli-busy");
  ASSERT_TRUE(session);
  const std::string record = record_text("user_busy", unique_text("refresh-token-busy"));
  ASSERT_TRUE(session->store_record(record));
  session->hold_device_lock();
  auto busy = run(*session, {"--tovik-signout"});
  session->release_device_lock();
  EXPECT_EQ(busy.exit.code, 2);
  EXPECT_EQ(busy.out, "");
  EXPECT_NE(busy.err.find("shared sign-in: sign-out failed (busy)\n"), std::string::npos) << busy.err;
  EXPECT_EQ(session->stored_record(), record);
  EXPECT_FALSE(marker(*session));
}

// The modes need the executable and its command-line module only; a run
// that opens windows loads the windowed module, from beside the executable
// itself (not the link it was started through).
TEST_F(SigninCliModes, TheModesNeedNoWindowedModuleAndWindowsLoadItBesideTheExecutable) {
  auto* session = new_session("cli-alone");
  ASSERT_TRUE(session);
  ASSERT_TRUE(session->store_record(record_text("user_alone", unique_text("refresh-token-alone"))));
  const fs::path program = program_path();
  const fs::path alone = session->root() / "alone";
  fs::create_directories(alone);
  const fs::path copy = alone / program.filename();
  fs::copy_file(program, copy);
  const std::string cli_module = program.filename().string() + "-cli.so";
  fs::copy_file(program.parent_path() / cli_module, alone / cli_module);

  auto state = run(*session, {"--tovik-signin-state"}, {}, copy.string());
  EXPECT_EQ(state.exit.code, 0);
  EXPECT_EQ(state.out, kSignedIn);
  auto windowed = run(*session, {}, {}, copy.string());
  EXPECT_EQ(windowed.exit.code, 1);
  EXPECT_NE(windowed.err.find("error while running tovik desktop shell: cannot load " + copy.string() +
                              "-windowed.so: "),
            std::string::npos)
      << windowed.err;

  // Through a link in another folder the module is found beside the real
  // executable: the run gets as far as the window system (there is no
  // display here).
  const fs::path link = session->root() / "linked";
  fs::create_symlink(program, link);
  auto linked = run(*session, {}, {{"TOVIK_SHARED_SIGNIN", "0"}}, link.string());
  EXPECT_EQ(linked.exit.code, 1);
  EXPECT_NE(linked.err.find("Failed to initialize GTK: cannot open display"), std::string::npos) << linked.err;
}

// The sign-in directory as a user or another program may leave it: a marker
// that is a fifo, the directory chosen as a link to one of the user's, a
// stale lock that cannot be deleted. The sign-out gets through each without
// hanging.
TEST_F(SigninCliModes, SignoutGetsThroughWhatTheSigninDirectoryHolds) {
  auto* session = new_session("cli-odd-dir");
  ASSERT_TRUE(session);
  const fs::path& dir = session->signin_dir();
  fs::create_directories(dir);
  ASSERT_TRUE(session->store_record(record_text("user_odd", unique_text("refresh-token-odd"))));
  ASSERT_EQ(::mkfifo((dir / "signed-out-at").c_str(), 0600), 0);
  auto removed = run(*session, {"--tovik-signout"});
  EXPECT_EQ(removed.exit.code, 0) << removed.err;
  EXPECT_EQ(removed.out, "shared sign-in: signed out (record removed)\n");
  EXPECT_FALSE(session->stored_record());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "signed-out-at")));
  EXPECT_TRUE(marker(*session));
  EXPECT_FALSE(fs::exists(dir / "device.lock"));

  const fs::path real = session->root() / "real-signin";
  const fs::path chosen = session->root() / "chosen-signin";
  fs::create_directories(real);
  fs::create_directory_symlink(real, chosen);
  auto through_link = run(*session, {"--tovik-signout"}, {{"TOVIK_SIGNIN_DIR", chosen.string()}});
  EXPECT_EQ(through_link.exit.code, 0) << through_link.err;
  EXPECT_EQ(through_link.out, "shared sign-in: signed out (no record)\n");
  EXPECT_TRUE(fs::is_regular_file(real / "signed-out-at"));

  // A peer that locks with mkdir left its lock a minute ago.
  fs::create_directory(dir / "device.lock");
  const timespec minute_ago[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "device.lock").c_str(), minute_ago, 0), 0);
  const auto start = std::chrono::steady_clock::now();
  auto busy = run(*session, {"--tovik-signout"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(busy.exit.code, 2);
  EXPECT_NE(busy.err.find("shared sign-in: sign-out failed (busy)\n"), std::string::npos) << busy.err;
}

TEST_F(SigninCliModes, BothFlagsRunOnlyTheStateMode) {
  auto* session = new_session("cli-both");
  ASSERT_TRUE(session);
  const std::string refresh = unique_text("refresh-token-both");
  const std::string record = record_text("user_both", refresh);
  ASSERT_TRUE(session->store_record(record));
  for (const auto& args : {std::vector<std::string>{"--tovik-signout", "--tovik-signin-state"},
                           std::vector<std::string>{"--tovik-signin-state", "--tovik-signout"}}) {
    auto both = run(*session, args);
    EXPECT_EQ(both.exit.code, 0);
    EXPECT_EQ(both.out, kSignedIn);
  }
  EXPECT_EQ(session->stored_record(), record);
  EXPECT_FALSE(marker(*session));
  EXPECT_TRUE(service().requests("/api/auth/logout", fake::body_contains(refresh)).empty());
}

}  // namespace
}  // namespace tovik::e2e
