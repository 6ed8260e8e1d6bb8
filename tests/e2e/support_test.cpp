// The end-to-end support library on its own: sessions with independent
// keyrings, programs with captured output that end with their whole group.
#include <signal.h>

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/program.h"
#include "tests/e2e/support/session.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;

// Keeps two sessions alive at once, so that storing in one can be checked against the other.
TEST(E2eSupport, SessionsHaveTheirOwnKeyringAndSigninDirectory) {
  auto a = Session::create("a");
  auto b = Session::create("b");
  ASSERT_TRUE(a) << a.error();
  ASSERT_TRUE(b) << b.error();
  EXPECT_NE((*a)->signin_dir(), (*b)->signin_dir());
  // A new session has an empty keyring, and a missing item reads as nullopt instead of failing the
  // test.
  EXPECT_EQ((*a)->stored_record(), std::nullopt);

  const std::string text = R"({"v":1,"user_id":"u","refresh_token":"0123456789abcdef","updated_at":5})";
  ASSERT_TRUE((*a)->store_record(text));
  EXPECT_EQ((*a)->stored_record(), text);
  EXPECT_EQ((*b)->stored_record(), std::nullopt);  // another keyring
  ASSERT_TRUE((*a)->delete_record());
  EXPECT_EQ((*a)->stored_record(), std::nullopt);

  (*a)->write_signed_out_marker(1234);
  std::string marker;
  // getline drops the line feed, so only the digits are compared.
  std::getline(std::ifstream((*a)->signin_dir() / "signed-out-at"), marker);
  EXPECT_EQ(marker, "1234");
  (*a)->hold_device_lock();
  EXPECT_TRUE(std::filesystem::exists((*a)->signin_dir() / "device.lock"));
  (*a)->release_device_lock();
  EXPECT_FALSE(std::filesystem::exists((*a)->signin_dir() / "device.lock"));

  // A copy, since root() returns a reference into the session that the next line destroys.
  const auto root = (*a)->root();
  a->reset();
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(E2eSupport, ProgramsRunInTheSessionWithCapturedLines) {
  auto session = Session::create("env");
  ASSERT_TRUE(session) << session.error();
  // The script writes to both streams and leaves its last stderr line without a line end, so one
  // run covers the environment, the separate capture and an unfinished line.
  auto child = ChildProcess::start(
      {.argv = {"sh", "-c", "echo \"home=$HOME\"; echo \"dir=$TOVIK_SIGNIN_DIR\" >&2; printf 'partial' >&2"},
       .env = (*session)->environment({{"EXTRA", "1"}})});
  ASSERT_TRUE(child) << child.error();
  auto home = (*child)->wait_for_stdout(std::regex("^home="), 5s);
  ASSERT_TRUE(home);
  EXPECT_EQ(*home, "home=" + (*session)->home().string());
  EXPECT_TRUE((*child)->wait_for_stderr(exact_line("dir=" + (*session)->signin_dir().string()), 5s));
  auto exit = (*child)->wait_exit(5s);
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->code, 0);
  (*child)->terminate();
  EXPECT_EQ((*child)->stderr_lines().back(), "partial");  // a last line without a line end
  // A line that never comes: the wait ends when the program has gone.
  EXPECT_FALSE((*child)->wait_for_stderr(exact_line("never"), 10s));
}

// The shell starts a background sleep, prints its pid from $! and then waits, so both processes
// are alive when the group is ended.
TEST(E2eSupport, EndingAProgramEndsItsWholeGroup) {
  auto child = ChildProcess::start(
      {.argv = {"sh", "-c", "sleep 300 & echo \"helper=$!\"; wait"}, .env = environment_with({})});
  ASSERT_TRUE(child) << child.error();
  auto line = (*child)->wait_for_stdout(std::regex("^helper=[0-9]+$"), 5s);
  ASSERT_TRUE(line);
  // "helper=" has seven characters, so "helper=4312" leaves 4312; the pattern above ensures that
  // only digits follow.
  const pid_t helper = std::stoi(line->substr(7));
  // Signal 0 delivers nothing and only tells whether the process exists, which shows that the
  // helper was running before terminate().
  EXPECT_EQ(::kill(helper, 0), 0);
  (*child)->terminate();
  // A zero wait requires the exit status to be available as soon as terminate() has returned.
  auto exit = (*child)->wait_exit(0ms);
  ASSERT_TRUE(exit);
  // The shell did not finish by itself, as it would still be waiting for the sleep.
  EXPECT_FALSE(exit->exited);
  // The helper is gone too (reaped by init once killed).
  bool gone = false;
  // A killed process still answers signal 0 until it is reaped, so this allows up to 100 rounds of
  // 20 ms, about two seconds.
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = ::kill(helper, 0) != 0;
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone);
}

// Brackets and parentheses are special in a regex: unescaped, "(b)" would be a group that also
// matches the plain b in "a b c". The second check shows that exact_line() does not accept extra
// text in front.
TEST(E2eSupport, PatternsMatchTextLiterally) {
  EXPECT_TRUE(std::regex_search("[tovik-signin] start: off", exact_line("[tovik-signin] start: off")));
  EXPECT_FALSE(std::regex_search("x[tovik-signin] start: off", exact_line("[tovik-signin] start: off")));
  EXPECT_TRUE(std::regex_search("a (b) c", containing("(b)")));
  EXPECT_FALSE(std::regex_search("a b c", containing("(b)")));
  EXPECT_EQ(page_url("typing", "a=1"), "https://app.tovik.localhost/app/typing?a=1");
  EXPECT_EQ(panel_url(), "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18");
}

}  // namespace
}  // namespace tovik::e2e
