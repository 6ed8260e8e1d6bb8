// A sign-out everywhere made by another program (the signed-out marker
// raised in the sign-in directory) as the running program sees it: its main
// window loses its cookies and stored data and goes back to the start
// address, by the watcher's look every 1.5 s or at once on a focus gain.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/x_windows.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 30s;
const std::string kSignedOutLine =
    "[tovik-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall";

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

long long ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class SigninWatcherTest : public E2eTest {
 protected:
  struct Probe {
    Session* session = nullptr;
    ChildProcess* program = nullptr;
    std::string start_url;
  };

  // A program on the probe page, in a session of its own, once its first
  // document has loaded (and set its cookie and stored value).
  Probe start_probe(std::string_view name, EnvChanges env = {}, std::optional<std::int64_t> marker = {}) {
    Probe probe;
    probe.session = new_session(name);
    if (probe.session == nullptr) return probe;
    if (marker) probe.session->write_signed_out_marker(*marker);
    probe.start_url = page_url("signin-probe", "case=" + unique_text(name));
    probe.program = start(*probe.session, {.args = {probe.start_url}, .env = std::move(env)});
    return probe;
  }

  std::vector<fake::Report> loads(const Probe& probe, std::size_t count) {
    return service().wait_for_reports(report_at(probe.start_url), count, kWait);
  }

  // The newest document of the probe found the website data empty.
  void expect_cleared_reload(const Probe& probe, std::size_t load) {
    auto reports = loads(probe, load);
    ASSERT_EQ(reports.size(), load) << "the main window did not load the start address again";
    const auto& body = reports.back().body;
    EXPECT_EQ(body["cookie_before"], "") << "the cookie survived the sign-out";
    EXPECT_TRUE(body["stored_before"].is_null()) << "local storage survived the sign-out";
    EXPECT_EQ(body["panel_url"], probe.start_url);
  }
};

TEST_F(SigninWatcherTest, SignOutElsewhereClearsTheSessionAndReturnsToTheStartAddress) {
  const std::int64_t before_start = now_ms() - 60'000;  // a sign-out before the program started
  Probe on = start_probe("watch-on", {}, before_start);
  Probe off = start_probe("watch-off", {{"TOVIK_SHARED_SIGNIN", "0"}});
  ASSERT_TRUE(on.program && off.program);
  for (const Probe* probe : {&on, &off}) {
    auto first = loads(*probe, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].body["cookie_after"], "");  // the page could set its cookie
  }

  // A marker that went back, and a sign-out seen by a program whose shared
  // sign-in is off: nothing happens over two of the watcher's looks.
  on.session->write_signed_out_marker(before_start - 5);
  off.session->write_signed_out_marker(now_ms());
  std::this_thread::sleep_for(3200ms);
  for (const Probe* probe : {&on, &off}) {
    EXPECT_TRUE(probe->program->stderr_matching(exact_line(kSignedOutLine)).empty());
    EXPECT_EQ(loads(*probe, 1).size(), 1u);
  }

  const auto signed_out = std::chrono::steady_clock::now();
  on.session->write_signed_out_marker(now_ms());
  ASSERT_TRUE(on.program->wait_for_stderr(exact_line(kSignedOutLine), kWait));
  const long long acted = ms_since(signed_out);
  expect_cleared_reload(on, 2);
  std::printf("watcher: acted %lld ms after the sign-out, page reloaded after %lld ms\n", acted, ms_since(signed_out));
  EXPECT_EQ(on.program->stderr_matching(exact_line(kSignedOutLine)).size(), 1u);
  EXPECT_EQ(loads(off, 1).size(), 1u);
}

TEST_F(SigninWatcherTest, FocusGainActsAtOnceAndEachSignOutActsAgain) {
  Probe probe = start_probe("focus");
  ASSERT_TRUE(probe.program);
  ASSERT_EQ(loads(probe, 1).size(), 1u);
  // The main window is shown (and focused) once the page is ready.
  ASSERT_TRUE(probe.program->wait_for_stderr(std::regex("^splash: closed after [0-9]+ ms"), kWait));
  auto shown = wait_until_focused(probe.program->pid(), kWait);
  ASSERT_TRUE(shown) << shown.error();

  ASSERT_TRUE(focus_nothing());
  std::this_thread::sleep_for(200ms);  // the focus loss reaches the window first
  const auto signed_out = std::chrono::steady_clock::now();
  probe.session->write_signed_out_marker(now_ms());
  auto focused = focus_window_of(probe.program->pid());
  ASSERT_TRUE(focused) << focused.error();
  ASSERT_TRUE(probe.program->wait_for_stderr(exact_line(kSignedOutLine), kWait));
  std::printf("focus: acted %lld ms after the sign-out and focus gain (the watcher looks every 1500 ms)\n",
              ms_since(signed_out));
  expect_cleared_reload(probe, 2);

  // A later sign-out is acted on again, and clears what the new document set.
  probe.session->write_signed_out_marker(now_ms() + 1);
  auto second = std::chrono::steady_clock::now();
  ASSERT_TRUE(probe.program->wait_for_stderr(exact_line(kSignedOutLine), kWait));
  expect_cleared_reload(probe, 3);
  std::printf("second sign-out: reloaded after %lld ms\n", ms_since(second));
  EXPECT_EQ(probe.program->stderr_matching(exact_line(kSignedOutLine)).size(), 2u);
}

}  // namespace
}  // namespace tovik::e2e
