#include "src/signin/signed_out_watcher.h"

#include <chrono>
#include <thread>

#include "shared-signin/src/signed_out_marker.h"
#include "shared-signin/src/signin_dir.h"
#include "src/common/detached_thread.h"
#include "src/signin/last_seen_signout.h"
#include "src/signin/signin_log.h"

namespace tovik::app {

bool check_signed_out_elsewhere(const shell::WebviewWindow& main_window, const std::string& start_url) {
  // The directory is computed afresh each time, as the family's other
  // programs do; the marker is read without the device lock.
  const std::int64_t marker = signin::read_signed_out_at(signin::signin_dir());
  if (marker > last_seen_signout.load()) {
    last_seen_signout.exchange(marker);
    signin_log("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    // The start address was accepted as an https address at process start,
    // so it parses; a failure is treated like a window that is gone.
    auto url = shell::Url::parse(start_url);
    if (!url) return false;
    // The load waits for the clearing to finish: started side by side, the
    // new page could still read the session it is meant to lose.
    return main_window.clear_all_browsing_data([main_window, url = *url] { (void)main_window.navigate(url); }).ok();
  }
  // Nothing to do: still ask the window something, so that a closed window
  // ends the watcher.
  return main_window.url().ok();
}

void signed_out_watcher(shell::WebviewWindow main_window, std::string start_url) {
  do {
    std::this_thread::sleep_for(std::chrono::seconds(1) + std::chrono::nanoseconds(500'000'000));
  } while (check_signed_out_elsewhere(main_window, start_url));
}

void on_main_window_event(const shell::WindowEvent& event, const shell::WebviewWindow& main_window,
                          const std::string& start_url) {
  if (event.kind == shell::WindowEvent::Kind::Focused && event.focused) {
    (void)check_signed_out_elsewhere(main_window, start_url);
  }
}

void install_signed_out_hooks(const shell::WebviewWindow& main_window, const std::string& start_url) {
  // The listener lives as long as the window's listener list; it keeps its
  // own handle and address copy.
  (void)main_window.on_window_event([window = main_window, url = start_url](const shell::WindowEvent& event) {
    on_main_window_event(event, window, url);
  });
  start_detached_thread("signed-out watcher",
                        [window = main_window, url = start_url] { signed_out_watcher(window, url); });
}

}  // namespace tovik::app
