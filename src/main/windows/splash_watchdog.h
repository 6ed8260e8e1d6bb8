// The splash watchdog: swaps the splash for the main window once the page has
// said it is ready (SPLASH_READY), or after 30 s, and logs
// "splash: closed after <ms> ms (page ready|timeout)".
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "window-shell/shell.h"

namespace tovik::app {

// The page-ready flag: false at start, set only by tovik_app_ready (GUI
// thread, sequentially consistent exchange), read by the watchdog (relaxed
// loads), never cleared.
extern std::atomic<bool> SPLASH_READY;

// The thread body: first look after 1.5 s, then every 0.1 s. Shows and
// focuses the main window and closes the "splash" window, if there is one;
// failures are ignored. Runs on a detached thread of its own.
void splash_watch(shell::WebviewWindow main_window, shell::AppHandle app);

// The log line, without its line feed, for `elapsed` and whether the page was
// ready. Pure; any thread.
std::string splash_log_line(std::chrono::nanoseconds elapsed, bool page_ready);

}  // namespace tovik::app
