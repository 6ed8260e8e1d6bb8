/*
 * Runs command_line_mode over a table of argument lists and compares the mode it returns with the
 * expected one: a flag counts only as an exact, whole argument.
 */
#include "src/signin/cli_modes.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

using enum CommandLineMode;

TEST(CommandLineMode, WholeArgumentsAnywhereAndTheStateFlagWins) {
  struct Case {
    std::vector<std::string> args;
    CommandLineMode mode;
  };
  // The explicit length 16 covers the 15 characters of "--tovik-signout" plus the NUL; without it
  // the string would stop before the NUL and equal the real flag.
  const Case cases[] = {
      {{"tovik-typing"}, None},
      {{}, None},
      {{"tovik-typing", "--tovik-signin-state"}, SigninState},
      {{"tovik-typing", "--tovik-signout"}, Signout},
      // After an address, and as the program's own name.
      {{"tovik-typing", "https://app.tovik.localhost/app/typing", "--tovik-signout"}, Signout},
      {{"--tovik-signin-state"}, SigninState},
      {{"--tovik-signout", "x"}, Signout},
      // Both, in either order: only the state.
      {{"tovik-typing", "--tovik-signout", "--tovik-signin-state"}, SigninState},
      {{"tovik-typing", "--tovik-signin-state", "--tovik-signout"}, SigninState},
      // Near misses are no flags.
      {{"tovik-typing", "--tovik-signout=1"}, None},
      {{"tovik-typing", "--TOVIK-SIGNOUT"}, None},
      {{"tovik-typing", "--tovik-signout "}, None},
      {{"tovik-typing", " --tovik-signin-state"}, None},
      {{"tovik-typing", "--tovik-signin-stat"}, None},
      {{"tovik-typing", std::string("--tovik-signout\0", 16)}, None},
      {{"tovik-typing", "--tovik-signout=1", "--tovik-signin-state=yes"}, None},
  };
  for (const Case& c : cases) {
    // Brackets around each argument make leading and trailing blanks visible in a failure message.
    std::string shown;
    for (const auto& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(command_line_mode(c.args), c.mode) << shown;
  }
}

}  // namespace
}  // namespace tovik::app
