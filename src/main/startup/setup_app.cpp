#include "src/main/startup/setup_app.h"

#include <memory>

#include "src/common/detached_thread.h"
#include "src/downloads/download_slots.h"
#include "src/main/startup/main_target.h"
#include "src/main/startup/page_language.h"
#include "src/main/windows/init_scripts.h"
#include "src/main/windows/permission_policy.h"
#include "src/main/windows/permission_rule.h"
#include "src/main/windows/splash_watchdog.h"
#include "src/main/windows/webrtc.h"
#include "src/main/windows/window_options.h"
#include "src/signin/signed_out_watcher.h"
#include "src/signin/signin_switch.h"
#include "src/signin/startup_session.h"

namespace tovik::app {

base::Status setup_app(shell::AppHandle& app, SetupCapture capture) {
  // Registered before any window exists, so no command finds them missing.
  (void)app.manage(std::make_shared<UpdateSlot>());
  (void)app.manage(std::make_shared<SornikSlot>());

  // Blocks the GUI thread for the lock wait and the service calls; nothing is
  // on screen yet.
  std::string first_address = startup_handoff(capture.start_url).value_or(capture.start_url);
  shell::WebContent target = main_target(first_address);
  std::string language = page_language_code();

  // A splash that cannot be built is no reason to stop: the watchdog still
  // shows the main window.
  (void)app.create_window(splash_window_options(capture.title, splash_script(language)));

  auto main_window = app.create_window(
      main_window_options(capture.title, std::move(target), main_script(capture.start_url, language)));
  if (!main_window) return base::err(main_window.error());

  (void)main_window->with_webview(enable_webrtc);
  if (attaches_permission_policy(capture.start_url)) {
    (void)main_window->with_webview([host = host_of(capture.start_url)](shell::NativeWebView* web_view) {
      connect_permission_handler(web_view, host);
    });
  }

  // Read again: a change of the switch since the start-up counts.
  if (shared_signin_enabled()) install_signed_out_hooks(*main_window, capture.start_url);

  start_detached_thread("splash watchdog",
                        [main = *main_window, app]() { splash_watch(main, app); });
  return {};
}

}  // namespace tovik::app
