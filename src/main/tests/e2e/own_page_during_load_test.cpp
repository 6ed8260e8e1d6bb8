// The own-page test judges the document that made the call, as the access
// check does. While a load is pending the web view already reports the
// address being loaded, but the calls still come from the old document: a
// granted page of another host must not pass for the program's own page
// then, whether the program sends the window on (the signed-out watcher's
// reload) or the page leaves through a redirect to the panel host.
//
// The program's real context, command table and dispatcher; pages served
// over HTTPS on 127.0.0.1:443. tovik_app_ready is the probe: it sets
// SPLASH_READY only for the own page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "assets/embedded_assets.h"
#include "context/app_context.h"
#include "src/main/dispatch/dispatch.h"
#include "src/main/tests/e2e/loopback_pages.h"
#include "src/main/windows/splash_watchdog.h"
#include "tests/harness/loopback_https.h"
#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"

namespace tovik::app {
namespace {

using namespace shell::harness;
using nlohmann::json;

std::optional<shell::AppHandle> g_app;
bool g_server_up = false;

// A granted page of another host (any https sub-domain of the service
// domain is granted) and the panel host's pages.
constexpr const char* kForeignPage = "https://sub.tovik.localhost/page";
constexpr const char* kForeignRedirect = "https://sub.tovik.localhost/to-panel";
constexpr const char* kSlowPanelPage = "https://app.tovik.localhost/slow";

// The panel host's page answers late, so the load stays pending meanwhile.
constexpr auto kSlowAnswer = std::chrono::milliseconds(1500);

bool start_server() {
  return serve_pages_on_loopback([](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/to-panel") return response.set_redirect(kSlowPanelPage);
    if (request.path == "/slow") std::this_thread::sleep_for(kSlowAnswer);
    response.set_content("<!doctype html><title>page</title>", "text/html");
  });
}

// The page calls tovik_app_ready without pause from now on; `then` runs
// after 50 ms.
std::string flood_script(const std::string& then = "") {
  return R"(
    var api = window.__TOVIK_SHELL__.core;
    setInterval(function () {
      for (var i = 0; i < 20; i++) api.invoke("tovik_app_ready", {}).catch(function () {});
    }, 0);
    setTimeout(function () { )" +
         then + R"( }, 50);
    return 1;)";
}

std::optional<shell::WebviewWindow> open_main_on(const std::string& address) {
  shell::WindowOptions options;
  options.label = "main";
  options.content = shell::WebContent::external(*shell::Url::parse(address));
  options.title = "test";
  options.inner_size = shell::LogicalSize{400, 300};
  auto window = g_app->create_window(options);
  EXPECT_TRUE(window) << (window ? "" : window.error());
  if (!window) return std::nullopt;
  EXPECT_TRUE(wait_for_page(*window, address));
  return *window;
}

void close_and_wait(const shell::WebviewWindow& window) {
  ASSERT_TRUE(window.close());
  ASSERT_TRUE(eventually([&] { return !window.is_alive(); }));
}

json app_ready(const shell::WebviewWindow& window) {
  auto answer = run_js(window,
                       "try { return { ok: await window.__TOVIK_SHELL__.core.invoke(\"tovik_app_ready\", {}) }; }"
                       " catch (e) { return { err: e }; }");
  EXPECT_TRUE(answer) << (answer ? "" : answer.error());
  return answer ? *answer : json();
}

class OwnPageDuringLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_server_up) {
      TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS("cannot serve https on 127.0.0.1:443 (run as root)");
    }
    SPLASH_READY.store(false);
  }
};

TEST_F(OwnPageDuringLoad, ProgramStartedLoadOfThePanelLeavesTheOldPageForeign) {
  auto window = open_main_on(kForeignPage);
  ASSERT_TRUE(window);
  EXPECT_EQ(app_ready(*window), json({{"err", "ready: not the application's own page"}}));

  ASSERT_TRUE(run_js(*window, flood_script()));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(window->navigate(*shell::Url::parse(kSlowPanelPage)));
  ASSERT_TRUE(wait_for_page(*window, kSlowPanelPage));
  EXPECT_FALSE(SPLASH_READY.load()) << "a call of the foreign page passed for the own page during the load";

  // The panel page, once it is there, is the own page.
  EXPECT_EQ(app_ready(*window), json({{"ok", nullptr}}));
  EXPECT_TRUE(SPLASH_READY.load());
  close_and_wait(*window);
}

TEST_F(OwnPageDuringLoad, PageStartedRedirectToThePanelHostLeavesTheOldPageForeign) {
  auto window = open_main_on(kForeignPage);
  ASSERT_TRUE(window);
  ASSERT_TRUE(run_js(*window, flood_script("location.href = " + json(kForeignRedirect).dump() + ";")));
  ASSERT_TRUE(wait_for_page(*window, kSlowPanelPage));
  EXPECT_FALSE(SPLASH_READY.load()) << "a call of the foreign page passed for the own page during the redirect";

  EXPECT_EQ(app_ready(*window), json({{"ok", nullptr}}));
  EXPECT_TRUE(SPLASH_READY.load());
  close_and_wait(*window);
}

}  // namespace
}  // namespace tovik::app

int main(int argc, char** argv) {
  using namespace tovik;
  ::testing::InitGoogleTest(&argc, argv);
  app::g_server_up = app::start_server();

  auto context = context::build_app_context(assets::embedded_assets());
  if (!context) {
    std::fprintf(stderr, "cannot build the context: %s\n", context.error().c_str());
    return 1;
  }
  shell::AppBuilder builder;
  builder.invoke_handler(app::dispatch_command_entry);
  app::trust_loopback_pages(builder);
  // A window that stays open, so that closing the test's windows never
  // closes the last one.
  shell::WindowOptions anchor;
  anchor.label = "anchor";
  anchor.content = shell::WebContent::app("index.html");
  anchor.visible = false;
  return shell::harness::run_tests_in_shell(
      builder, std::move(context).value(), anchor, [](shell::AppHandle& handle) { app::g_app = handle; },
      [] { return RUN_ALL_TESTS(); });
}
