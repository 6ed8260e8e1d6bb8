/*
 * Runs tables of requested sizes through apply_size_rule for two rules. Each side is treated on
 * its own: a missing one takes the rule's default, a given one is clamped into the rule's range.
 * Both rules default to 1280 x 800 and stop at 7680 x 4320; they differ in the minimum, 320 x 240
 * against 480 x 360.
 */
#include "src/main/windows/window_size.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

// An absent side is not the same as zero: with the first rule, no width gives 1280 while a width
// of 0 gives 320.
struct Case {
  std::optional<double> width, height;
  double want_width, want_height;
};

void expect_rule(const SizeRule& rule, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const shell::LogicalSize got = apply_size_rule(rule, c.width, c.height);
    // The -1 appears only in the failure message, where it stands for an absent side.
    EXPECT_EQ(got.width, c.want_width) << c.width.value_or(-1) << " x " << c.height.value_or(-1);
    EXPECT_EQ(got.height, c.want_height) << c.width.value_or(-1) << " x " << c.height.value_or(-1);
  }
}

TEST(WindowSize, WindowControl) {
  // The limits themselves pass unchanged, fractions are not rounded, and negative sizes rise to
  // the minimum instead of being refused.
  expect_rule(kWindowCtlSizeRule, {
                                      {std::nullopt, std::nullopt, 1280, 800},
                                      {1000, std::nullopt, 1000, 800},
                                      {std::nullopt, 500, 1280, 500},
                                      {100, 100, 320, 240},
                                      {10000, 9000, 7680, 4320},
                                      {0, 0, 320, 240},
                                      {-5, -1e9, 320, 240},
                                      {320, 240, 320, 240},
                                      {7680, 4320, 7680, 4320},
                                      {640.5, 480.25, 640.5, 480.25},
                                  });
}

TEST(WindowSize, FurtherWindow) {
  // In the last row 479 rises to 480 while 361, just above its own minimum, stays.
  expect_rule(kFurtherWindowSizeRule, {
                                          {std::nullopt, std::nullopt, 1280, 800},
                                          {100, 100, 480, 360},
                                          {20000, std::nullopt, 7680, 800},
                                          {std::nullopt, 5000, 1280, 4320},
                                          {479, 361, 480, 361},
                                      });
}

}  // namespace
}  // namespace tovik::app
