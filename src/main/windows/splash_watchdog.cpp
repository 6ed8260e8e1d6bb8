#include "src/main/windows/splash_watchdog.h"

#include <cstdio>
#include <thread>

namespace tovik::app {

std::atomic<bool> SPLASH_READY{false};

namespace {

constexpr auto kFirstLook = std::chrono::milliseconds(1500);
constexpr auto kPollEvery = std::chrono::milliseconds(100);
constexpr auto kTimeLimit = std::chrono::seconds(30);

}  // namespace

std::string splash_log_line(std::chrono::nanoseconds elapsed, bool page_ready) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return "splash: closed after " + std::to_string(ms) + " ms (" + (page_ready ? "page ready" : "timeout") +
         ")";
}

void splash_watch(shell::WebviewWindow main_window, shell::AppHandle app) {
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kFirstLook);
  while (!SPLASH_READY.load(std::memory_order_relaxed)) {
    auto whole_seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    if (whole_seconds >= kTimeLimit) break;
    std::this_thread::sleep_for(kPollEvery);
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  bool ready = SPLASH_READY.load(std::memory_order_relaxed);
  std::fprintf(stderr, "%s\n", splash_log_line(elapsed, ready).c_str());

  (void)main_window.show();
  (void)main_window.set_focus();
  if (auto splash = app.get_window("splash")) (void)splash->close();
}

}  // namespace tovik::app
