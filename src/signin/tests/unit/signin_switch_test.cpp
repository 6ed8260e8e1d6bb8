/*
 * Drives shared_signin_enabled through the process environment: each table row sets or unsets
 * TOVIK_SHARED_SIGNIN before one call, and a separate test changes the variable between two calls.
 * The rows expect false just for a single 0, with or without whitespace around it.
 */
#include "src/signin/signin_switch.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

// `name` becomes part of the test's name, so it must be unique and free of blanks and punctuation.
struct SwitchCase {
  const char* name;
  std::optional<std::string> value;  // nothing: unset
  bool enabled;
};

class SharedSigninSwitch : public testing::TestWithParam<SwitchCase> {
 protected:
  void TearDown() override { unsetenv("TOVIK_SHARED_SIGNIN"); }
};

TEST_P(SharedSigninSwitch, ReadsTheVariableAtEveryCall) {
  const SwitchCase& c = GetParam();
  if (c.value) {
    setenv("TOVIK_SHARED_SIGNIN", c.value->c_str(), 1);
  } else {
    // The variable may already be in the environment the tests were started with, so this row has
    // to remove it.
    unsetenv("TOVIK_SHARED_SIGNIN");
  }
  EXPECT_EQ(shared_signin_enabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SharedSigninSwitch,
    testing::Values(SwitchCase{"Unset", std::nullopt, true},
                    SwitchCase{"Zero", "0", false},
                    SwitchCase{"ZeroWithBlanksAndLineEnd", " \t0\n", false},
                    SwitchCase{"ZeroWithUnicodeSpace", "\u00a00\u3000", false},
                    SwitchCase{"Empty", "", true},
                    SwitchCase{"One", "1", true},
                    SwitchCase{"No", "no", true},
                    SwitchCase{"False", "false", true},
                    SwitchCase{"Off", "off", true},
                    SwitchCase{"DoubleZero", "00", true},
                    SwitchCase{"ZeroThenInvalidUtf8", "0\xff", true}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// There is no fixture to clean up here, so the test unsets the variable itself.
TEST(SharedSigninSwitchChange, SeesAChangeMadeInsideTheProcess) {
  setenv("TOVIK_SHARED_SIGNIN", "0", 1);
  EXPECT_FALSE(shared_signin_enabled());
  setenv("TOVIK_SHARED_SIGNIN", "1", 1);
  EXPECT_TRUE(shared_signin_enabled());
  unsetenv("TOVIK_SHARED_SIGNIN");
}

}  // namespace
}  // namespace tovik::app
