// The splash window and its swap for the main window: a page that loads is
// swapped in at the watchdog's first look ("page ready"), a page that never
// finishes loading after the 30 s limit ("timeout"); and what the splash looks
// like in both languages.
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/x_windows.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;

class MainSplash : public E2eTest {};

const std::regex kSplashClosed(R"(^splash: closed after ([0-9]+) ms \((page ready|timeout)\)$)");

struct SplashLine {
  long ms = -1;
  std::string reason;
};

SplashLine wait_splash_line(ChildProcess& program, std::chrono::milliseconds timeout) {
  auto line = program.wait_for_stderr(kSplashClosed, timeout);
  if (!line) return {};
  std::smatch m;
  std::regex_search(*line, m, kSplashClosed);
  return {std::stol(m[1]), m[2]};
}

TEST_F(MainSplash, ReadyPageAtFirstLookAndNeverLoadingPageAtTheTimeLimit) {
  // The stalled image keeps the second page's load event from coming until
  // after the watchdog's limit.
  fake::Reply stalled;
  stalled.content_type = "image/png";
  stalled.stall_after_status = true;
  stalled.stall = 34s;
  service().script("/app/main-stalled-image", stalled);

  auto* ready_session = new_session("ready");
  auto* never_session = new_session("never");
  ASSERT_TRUE(ready_session && never_session);
  const EnvChanges off = {{"TOVIK_SHARED_SIGNIN", "0"}};
  auto* ready = start(*ready_session, {.args = {page_url("main-probe", "m=" + unique_text("ready"))}, .env = off});
  auto* never = start(*never_session, {.args = {page_url("main-never")}, .env = off});
  ASSERT_TRUE(ready && never);

  SplashLine first = wait_splash_line(*ready, 25s);
  EXPECT_EQ(first.reason, "page ready");
  EXPECT_GE(first.ms, 1500);  // the first look comes after 1.5 s
  auto ready_windows = wait_for_windows(
      ready->pid(), [](const ShownWindows& shown) { return !has_window_sized(shown, 640, 400); }, 5s);
  EXPECT_FALSE(has_window_sized(ready_windows, 640, 400)) << "the splash is still shown";
  EXPECT_TRUE(has_window_sized(ready_windows, 1280, 800)) << "the main window is not shown";

  // Meanwhile the other program still shows its splash and hides its main window.
  auto waiting = viewable_windows_of(never->pid());
  EXPECT_TRUE(has_window_sized(waiting, 640, 400));
  EXPECT_FALSE(has_window_sized(waiting, 1280, 800));

  SplashLine second = wait_splash_line(*never, 45s);
  EXPECT_EQ(second.reason, "timeout");
  EXPECT_GE(second.ms, 30000);
  EXPECT_EQ(never->stderr_matching(kSplashClosed).size(), 1u);
}

// Closing the windows ends the program with status 0, the teardown of its
// libraries included, which the sanitizer build checks as well. The program
// runs a while first: JavaScriptCore's teardown at the close has work only
// some seconds after the start (closing 8 s after the main window showed
// met no fault of it, 10 s did).
TEST_F(MainSplash, ClosingTheWindowsEndsTheProgramWithZero) {
  auto* session = new_session("closing");
  ASSERT_TRUE(session);
  auto* program = start(*session, {.args = {page_url("main-probe", "m=" + unique_text("closing"))},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);
  auto shown = wait_for_windows(
      program->pid(),
      [](const ShownWindows& windows) {
        return has_window_sized(windows, 1280, 800) && !has_window_sized(windows, 640, 400);
      },
      25s);
  ASSERT_TRUE(has_window_sized(shown, 1280, 800)) << "the main window is not shown";
  std::this_thread::sleep_for(12s);
  ASSERT_TRUE(close_windows_of(program->pid()));
  auto exit = program->wait_exit(20s);
  ASSERT_TRUE(exit) << "the program did not end";
  EXPECT_TRUE(exit->exited) << "ended by signal " << exit->signal;
  EXPECT_EQ(exit->code, 0) << program->transcript();
  EXPECT_TRUE(program->stderr_matching(std::regex("runtime error|AddressSanitizer")).empty());
}

// The share of pixels in the splash's own colours: its blue-violet background
// (darker or lighter), or white text and marks on it.
double share_of_splash_colours(const std::string& rgb) {
  std::size_t splash = 0, pixels = rgb.size() / 3;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    int r = static_cast<unsigned char>(rgb[i]), g = static_cast<unsigned char>(rgb[i + 1]),
        b = static_cast<unsigned char>(rgb[i + 2]);
    if (b > r + 30 && b > g + 30) ++splash;
  }
  return pixels ? static_cast<double>(splash) / pixels : 0;
}

TEST_F(MainSplash, SplashInBothLanguages) {
  std::string pictures[2];
  const char* locales[2] = {"en_US.UTF-8", "fa_IR.UTF-8"};
  const char* titles[2] = {"Keyboard Typing Tutor", "آموزش نوشتن ده انگشتی"};
  for (int i = 0; i < 2; ++i) {
    auto* session = new_session(std::string("splash-") + locales[i]);
    ASSERT_TRUE(session);
    // The page opts out of the automatic ready call, so the splash stays.
    auto* program = start(*session, {.args = {page_url("main-probe", "manual=1")},
                                     .env = {{"TOVIK_SHARED_SIGNIN", "0"}, {"LANG", locales[i]}, {"LC_ALL", {}},
                                             {"LC_MESSAGES", {}}, {"LANGUAGE", {}}}});
    ASSERT_TRUE(program);
    auto windows = wait_for_windows(
        program->pid(), [](const ShownWindows& shown) { return has_window_sized(shown, 640, 400); }, 10s);
    ASSERT_TRUE(has_window_sized(windows, 640, 400));
    ShownWindow splash;
    for (const auto& w : windows)
      if (w.width == 640 && w.height == 400) splash = w;
    EXPECT_EQ(splash.title, titles[i]);
    // Centred on the 1920 x 1080 screen of the test display.
    EXPECT_EQ(splash.x, (1920 - 640) / 2);
    EXPECT_EQ(splash.y, (1080 - 400) / 2);
    std::this_thread::sleep_for(2500ms);  // the page's fade-in is over
    pictures[i] = screen_area_rgb(splash, std::string(TOVIK_BINARY_DIR) + "/e2e-splash-" + locales[i] + ".png");
    ASSERT_EQ(pictures[i].size(), 640u * 400u * 3u);
    EXPECT_GT(share_of_splash_colours(pictures[i]), 0.8) << locales[i];
    program->terminate();
  }
  // The title and subtitle differ by language, so the pictures do too.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pictures[0].size(); i += 3)
    if (pictures[0].compare(i, 3, pictures[1], i, 3) != 0) ++differing;
  EXPECT_GT(differing, 2000u);
}

}  // namespace
}  // namespace tovik::e2e
