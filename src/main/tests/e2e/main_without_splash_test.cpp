// The main window appears without a splash window: the watchdog with no
// splash to close still shows it and logs its line, and the setup hook goes
// on when the splash cannot be built (here because its label is taken).
// Real GTK windows and WebKit web views under the test display.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "assets/embedded_assets.h"
#include "context/app_context.h"
#include "src/main/startup/setup_app.h"
#include "src/main/windows/splash_watchdog.h"
#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"

namespace tovik::app {
namespace {

using namespace shell::harness;

std::optional<shell::AppHandle> g_app;
std::optional<shell::WebviewWindow> g_anchor;

// Runs `fn` on the GUI thread with the window's web view and waits for it.
template <class T>
std::optional<T> on_gui(const shell::WebviewWindow& window, std::function<T(shell::NativeWebView*)> fn) {
  auto answer = std::make_shared<std::promise<T>>();
  auto future = answer->get_future();
  if (!window.with_webview([fn, answer](shell::NativeWebView* web_view) { answer->set_value(fn(web_view)); }))
    return std::nullopt;
  if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::nullopt;
  return future.get();
}

bool is_shown(const shell::WebviewWindow& window) {
  auto shown = on_gui<bool>(window, [](shell::NativeWebView* web_view) {
    return gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(web_view))) == TRUE;
  });
  return shown.value_or(false);
}

bool has_permission_handler(const shell::WebviewWindow& window) {
  auto pending = on_gui<bool>(window, [](shell::NativeWebView* web_view) {
    guint signal = g_signal_lookup("permission-request", WEBKIT_TYPE_WEB_VIEW);
    return g_signal_has_handler_pending(web_view, signal, 0, FALSE) == TRUE;
  });
  return pending.value_or(true);
}

shell::WindowOptions hidden_window(std::string label) {
  shell::WindowOptions options;
  options.label = std::move(label);
  options.content = shell::WebContent::app("index.html");
  options.title = "test";
  options.inner_size = shell::LogicalSize{400, 300};
  options.visible = false;
  return options;
}

class MainWithoutSplash : public ::testing::Test {
 protected:
  // The page is taken as ready, so each watchdog ends at its first look.
  void SetUp() override { SPLASH_READY.store(true); }
};

TEST_F(MainWithoutSplash, WatchdogWithNoSplashShowsTheMainWindowAndLogs) {
  ASSERT_FALSE(g_app->get_window("splash"));
  auto main = g_app->create_window(hidden_window("watched"));
  ASSERT_TRUE(main) << main.error();
  ASSERT_FALSE(is_shown(*main));

  ::testing::internal::CaptureStderr();
  splash_watch(*main, *g_app);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, ::testing::ContainsRegex("splash: closed after [0-9]+ ms \\(page ready\\)\n"));
  EXPECT_TRUE(eventually([&] { return is_shown(*main); })) << "the main window is not shown";
  ASSERT_TRUE(main->close());
  EXPECT_TRUE(eventually([&] { return !main->is_alive(); }));
}

TEST_F(MainWithoutSplash, SplashThatCannotBeBuiltLeavesTheMainWindowToAppear) {
  // The label "splash" is taken, so the hook's splash fails to build.
  auto taken = g_app->create_window(hidden_window("splash"));
  ASSERT_TRUE(taken) << taken.error();

  // Accepted as the start address, but without a literal "http" prefix: the
  // placeholder page and no permission policy (no network needed either).
  SetupCapture capture{"test", "HTTPS://app.tovik.localhost/app/typing"};
  auto setup = on_gui<std::string>(*g_anchor, [capture](shell::NativeWebView*) {
    auto status = setup_app(*g_app, capture);
    return status ? std::string("ok") : status.error();
  });
  ASSERT_EQ(setup.value_or("(not run)"), "ok");

  auto main = g_app->get_window("main");
  ASSERT_TRUE(main) << "the hook made no main window";
  EXPECT_TRUE(eventually([&] { return is_shown(*main); })) << "the main window is not shown";
  auto address = main->url();
  ASSERT_TRUE(address);
  EXPECT_THAT(*address, ::testing::EndsWith("/index.html"));
  EXPECT_FALSE(has_permission_handler(*main));
}

}  // namespace
}  // namespace tovik::app

int main(int argc, char** argv) {
  using namespace tovik;
  ::testing::InitGoogleTest(&argc, argv);
  // No sign-in work at start-up and no sign-in hooks.
  setenv("TOVIK_SHARED_SIGNIN", "0", 1);

  auto context = context::build_app_context(assets::embedded_assets());
  if (!context) {
    std::fprintf(stderr, "cannot build the context: %s\n", context.error().c_str());
    return 1;
  }
  shell::AppBuilder builder;
  return shell::harness::run_tests_in_shell(
      builder, std::move(context).value(), app::hidden_window("anchor"),
      [](shell::AppHandle& handle) { app::g_app = handle; },
      [] {
        app::g_anchor = app::g_app->get_window("anchor");
        return RUN_ALL_TESTS();
      });
}
