// A real camera and microphone request reaches the main web view's
// permission policy: WebKit's user-media request is granted on the allowed
// host and refused on another. This machine has no capture devices, and
// without any WebKit fails getUserMedia before it asks, so the test turns
// on WebKit's own mock devices for its web view.
//
// Pages served over HTTPS on 127.0.0.1:443: getUserMedia needs a secure
// context.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "assets/embedded_assets.h"
#include "context/app_context.h"
#include "src/main/tests/e2e/loopback_pages.h"
#include "src/main/windows/permission_policy.h"
#include "src/main/windows/webrtc.h"
#include "tests/harness/loopback_https.h"
#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"

namespace tovik::app {
namespace {

using namespace shell::harness;

std::optional<shell::AppHandle> g_app;
bool g_server_up = false;

constexpr const char* kAllowedHost = "app.tovik.localhost";
constexpr const char* kOwnPage = "https://app.tovik.localhost/page";
constexpr const char* kOtherPage = "https://sub.tovik.localhost/page";

bool start_server() {
  return serve_pages_on_loopback([](const httplib::Request&, httplib::Response& response) {
    response.set_content("<!doctype html><title>media</title>", "text/html");
  });
}

// The name of the error getUserMedia failed with, or "stream".
std::string ask_for_camera_and_microphone(const shell::WebviewWindow& window) {
  auto answer = run_js(window, R"(
    try {
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true, video: true });
      stream.getTracks().forEach((track) => track.stop());
      return "stream";
    } catch (e) { return e.name; })");
  if (!answer) return "(no answer: " + answer.error() + ")";
  return answer->is_string() ? answer->get<std::string>() : answer->dump();
}

class PermissionUserMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_server_up) {
      TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS("cannot serve https on 127.0.0.1:443 (run as root)");
    }
  }
};

TEST_F(PermissionUserMedia, GrantedOnTheAllowedHostRefusedOnAnother) {
  shell::WindowOptions options;
  options.label = "main";
  options.content = shell::WebContent::external(*shell::Url::parse(kOwnPage));
  options.title = "test";
  options.inner_size = shell::LogicalSize{400, 300};
  auto window = g_app->create_window(options);
  ASSERT_TRUE(window) << window.error();
  ASSERT_TRUE(window->with_webview([](shell::NativeWebView* web_view) {
    enable_webrtc(web_view);
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(web_view), TRUE);
    connect_permission_handler(web_view, std::string(kAllowedHost));
  }));
  ASSERT_TRUE(wait_for_page(*window, kOwnPage));
  EXPECT_EQ(ask_for_camera_and_microphone(*window), "stream");

  ASSERT_TRUE(window->navigate(*shell::Url::parse(kOtherPage)));
  ASSERT_TRUE(wait_for_page(*window, kOtherPage));
  EXPECT_EQ(ask_for_camera_and_microphone(*window), "NotAllowedError");
  ASSERT_TRUE(window->close());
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
  app::trust_loopback_pages(builder);
  shell::WindowOptions anchor;
  anchor.label = "anchor";
  anchor.content = shell::WebContent::app("index.html");
  anchor.visible = false;
  return shell::harness::run_tests_in_shell(
      builder, std::move(context).value(), anchor, [](shell::AppHandle& handle) { app::g_app = handle; },
      [] { return RUN_ALL_TESTS(); });
}
