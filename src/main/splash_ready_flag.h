// The page-ready flag: false at start, set only by tovik_app_ready (GUI
// thread, sequentially consistent exchange), read by the splash watchdog
// (relaxed loads), never cleared.
#pragma once

#include <atomic>

namespace tovik::app {

extern std::atomic<bool> SPLASH_READY;

}  // namespace tovik::app
