/*
 * Checks that the splash log line drops any part below a millisecond, so 1,500,999,999 ns reads
 * 1500, not 1501.
 */
#include "src/main/windows/splash_watchdog.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

TEST(SplashWatchdog, LogLineCutsToWholeMilliseconds) {
  using namespace std::chrono;
  EXPECT_EQ(splash_log_line(nanoseconds(1'500'999'999), true), "splash: closed after 1500 ms (page ready)");
  EXPECT_EQ(splash_log_line(milliseconds(30'012), false), "splash: closed after 30012 ms (timeout)");
}

}  // namespace
}  // namespace tovik::app
