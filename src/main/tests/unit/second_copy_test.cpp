/*
 * Checks that the command for a second copy names the running program's own executable and takes
 * the parsed address as its one argument, with no extra environment and with inherited streams.
 */
#include "src/main/windows/second_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "src/common/own_executable.h"

namespace tovik::app {
namespace {

TEST(SecondCopy, TheRunningExecutableWithTheNormalisedAddressAsItsOnlyArgument) {
  auto exe = own_executable_path();
  ASSERT_TRUE(exe) << exe.error();
  EXPECT_EQ(*exe, std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_TRUE(std::filesystem::equivalent(*exe, "/proc/self/exe"));

  // Parsing lowercases the scheme and the host and adds the root slash, so the argument expected
  // below differs from this text.
  auto address = shell::Url::parse("HTTPS://App.Tovik.Localhost");
  ASSERT_TRUE(address);
  base::Command command = second_copy_command(*exe, *address);
  EXPECT_EQ(command.program, *exe);
  EXPECT_EQ(command.args, std::vector<std::string>{"https://app.tovik.localhost/"});
  EXPECT_TRUE(command.extra_env.empty());
  EXPECT_EQ(command.in, base::Stdio::Inherit);
  EXPECT_EQ(command.out, base::Stdio::Inherit);
  EXPECT_EQ(command.err, base::Stdio::Inherit);
}

}  // namespace
}  // namespace tovik::app
