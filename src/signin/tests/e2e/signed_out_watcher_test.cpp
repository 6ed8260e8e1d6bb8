// The signed-out check, the focus hook and the watcher on real windows of the
// window shell (under the session's display), with the shell's own pages so
// no network is involved.
//
// The shell's run() never returns, so this program brings its own main():
// the setup hook starts the tests on a thread of their own, which drive the
// shell as the watcher thread does; the exit code is the tests' result.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "src/signin/last_seen_signout.h"
#include "src/signin/signed_out_watcher.h"
#include "src/signin/signin_log.h"
#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::optional<shell::AppHandle> g_app;

const std::string kPage = "tovik://localhost/index.html";
const std::string kStart = "tovik://localhost/start.html";
const std::string kSignedOutLine =
    "[tovik-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall\n";

class SignedOutWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("watcher-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("TOVIK_SIGNIN_DIR", dir_.c_str(), 1);
    last_seen_signout.exchange(0);
    static int counter = 0;
    shell::WindowOptions options;
    options.label = "main-" + std::to_string(++counter);
    options.content = shell::WebContent::app("index.html");
    options.visible = false;
    auto window = g_app->create_window(options);
    ASSERT_TRUE(window) << window.error();
    window_ = *window;
    ASSERT_TRUE(shell::harness::wait_for_page(*window_, kPage));
  }
  void TearDown() override {
    if (window_) (void)window_->close();
  }

  void write_marker(const std::string& text) { std::ofstream(dir_ / "signed-out-at") << text; }

  // One check from this (non-GUI) thread, with the sign-in lines it wrote.
  bool check(std::string* log) {
    ::testing::internal::CaptureStderr();
    const bool keep = check_signed_out_elsewhere(*window_, kStart);
    *log = ::testing::internal::GetCapturedStderr();
    return keep;
  }

  fs::path dir_;
  std::optional<shell::WebviewWindow> window_;
};

TEST_F(SignedOutWatcherTest, ActsOnceForEachMarkerValueThatGrows) {
  std::string log;
  // No marker, then one that is not a number: nothing happens.
  EXPECT_TRUE(check(&log));
  EXPECT_EQ(log, "");
  write_marker("12x\n");
  EXPECT_TRUE(check(&log));
  EXPECT_EQ(log, "");
  auto address = window_->url();
  ASSERT_TRUE(address);
  EXPECT_EQ(*address, kPage);

  write_marker("1000\n");
  EXPECT_TRUE(check(&log));
  EXPECT_EQ(log, kSignedOutLine);
  EXPECT_EQ(last_seen_signout.load(), 1000);
  EXPECT_TRUE(shell::harness::wait_for_page(*window_, kStart));

  // The same value, a smaller one and a deleted marker: nothing more.
  for (const char* text : {"1000\n", "999\n", ""}) {
    if (*text == '\0') {
      fs::remove(dir_ / "signed-out-at");
    } else {
      write_marker(text);
    }
    EXPECT_TRUE(check(&log));
    EXPECT_EQ(log, "") << text;
    EXPECT_EQ(last_seen_signout.load(), 1000) << "a marker that went back lowered the value acted on";
  }
  write_marker("1001\n");
  EXPECT_TRUE(check(&log));
  EXPECT_EQ(log, kSignedOutLine);
  EXPECT_EQ(last_seen_signout.load(), 1001);
}

TEST_F(SignedOutWatcherTest, FocusGainChecksAtOnceOnTheGuiThread) {
  write_marker("77\n");
  // Both events are handled inside one task on the GUI thread; what the
  // value acted on was right after each shows whether that event checked.
  std::promise<std::pair<std::int64_t, std::int64_t>> seen;
  auto window = *window_;
  ASSERT_TRUE(window_->with_webview([&seen, window](shell::NativeWebView*) {
    on_main_window_event({shell::WindowEvent::Kind::Focused, false}, window, kStart);
    on_main_window_event({shell::WindowEvent::Kind::Resized, true}, window, kStart);
    const std::int64_t after_other_events = last_seen_signout.load();
    on_main_window_event({shell::WindowEvent::Kind::Focused, true}, window, kStart);
    seen.set_value({after_other_events, last_seen_signout.load()});
  }));
  auto future = seen.get_future();
  ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
  const auto [after_other_events, after_focus] = future.get();
  EXPECT_EQ(after_other_events, 0);
  EXPECT_EQ(after_focus, 77);
  EXPECT_TRUE(shell::harness::wait_for_page(*window_, kStart));
}

TEST_F(SignedOutWatcherTest, AClosedWindowEndsTheWatcher) {
  auto window = *window_;
  // Closed as a user closes it, which needs a window on screen.
  ASSERT_TRUE(window.show());
  ASSERT_TRUE(shell::harness::eventually([&] {
    auto state = shell::harness::run_js(window, "return document.visibilityState;", 5s);
    return state && *state == "visible";
  }));
  ASSERT_TRUE(window.close());
  ASSERT_TRUE(shell::harness::eventually([&] { return !window.is_alive(); }));
  std::string log;
  EXPECT_FALSE(check(&log));
  write_marker("9\n");
  EXPECT_FALSE(check(&log));  // acting needs the window too
  EXPECT_EQ(log, kSignedOutLine);

  // The watcher's thread ends at its first look.
  auto ended = std::make_shared<std::promise<void>>();
  std::thread([window, ended] {
    signed_out_watcher(window, kStart);
    ended->set_value();
  }).detach();
  EXPECT_EQ(ended->get_future().wait_for(10s), std::future_status::ready);
  window_.reset();
}

// Last: the watcher it starts goes on until its window has closed.
TEST_F(SignedOutWatcherTest, InstalledHooksReactToAFocusGain) {
  install_signed_out_hooks(*window_, kStart);
  write_marker("5\n");
  ASSERT_TRUE(window_->show());
  ASSERT_TRUE(window_->set_focus());
  // The focus gain or, at the latest, the watcher's first look acts.
  EXPECT_TRUE(shell::harness::eventually([] { return last_seen_signout.load() == 5; }));
  EXPECT_TRUE(shell::harness::wait_for_page(*window_, kStart));
}

shell::AppContext test_context() {
  shell::AppContext context;
  context.assets = std::make_unique<shell::harness::MapAssets>(std::map<std::string, std::string>{
      {"index.html", "<!doctype html><title>index</title>"},
      {"start.html", "<!doctype html><title>start</title>"}});
  return context;
}

}  // namespace
}  // namespace tovik::app

int main(int argc, char** argv) {
  using namespace tovik;
  ::testing::InitGoogleTest(&argc, argv);
  shell::AppBuilder builder;
  builder.setup([](shell::AppHandle& app) -> base::Status {
    app::g_app = app;
    // A window that stays open, so that closing the tests' windows never
    // ends the event loop.
    shell::WindowOptions anchor;
    anchor.label = "anchor";
    anchor.content = shell::WebContent::app("index.html");
    anchor.visible = false;
    auto window = app.create_window(anchor);
    if (!window) return base::err(window.error());
    std::thread([app]() { app.exit(RUN_ALL_TESTS()); }).detach();
    return {};
  });
  auto app = builder.build(app::test_context());
  if (!app) {
    std::fprintf(stderr, "cannot build the shell: %s\n", app.error().c_str());
    return 1;
  }
  app->run();
}
