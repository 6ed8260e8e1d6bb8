/*
 * Checks the rounding, the cap and the no-total answer of percent(), then the exact text
 * update_progress() dumps, so a changed key order or added whitespace fails too.
 */
#include "src/downloads/update_progress.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

struct PercentCase {
  std::uint64_t received;
  std::uint64_t total;
  std::int32_t percent;
};

// Rounding can reach 100 before the total is received, as 199 of 200 does. UINT64_MAX over itself
// converts to the same double twice, so the quotient is exactly 1.
TEST(UpdateProgress, PercentRoundsHalfAwayFromZeroAndStopsAt100) {
  const PercentCase cases[] = {
      {1, 200, 1},     // 0.5
      {1, 3, 33},      {2, 3, 67},      {1, 8, 13},  // 12.5
      {199, 200, 100},                               // 99.5
      {0, 10, 0},      {150, 100, 100}, {10, 10, 100},
      {0, 0, -1},      {5, 0, -1},
      {UINT64_MAX, UINT64_MAX, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(percent(c.received, c.total), c.percent) << c.received << " of " << c.total;
}

TEST(UpdateProgress, PayloadIsCompactWithItsKeysInOrder) {
  EXPECT_EQ(update_progress(1, 200).dump(), R"({"received":1,"total":200,"percent":1})");
  EXPECT_EQ(update_progress(6, 0).dump(), R"({"received":6,"total":0,"percent":-1})");
}

}  // namespace
}  // namespace tovik::app
