#include "src/main/update/installer_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

struct LaunchCase {
  const char* file;
  std::string program;  // "" for the file itself
  std::vector<std::string> args;
  bool make_executable;
};

TEST(InstallerLaunch, ChosenByTheEndingInAnyCase) {
  const std::string dir = "/tmp/tovik-update/";
  const std::vector<std::string> silent = {"/S", "/UPDATE", "/R"};
  const LaunchCase cases[] = {
      {"Setup.exe", "", silent, false},
      {"SETUP.EXE", "", silent, false},
      {"tool.Msi", "", silent, false},
      {"Tovik.AppImage", "", {}, true},
      {"tovik.APPIMAGE", "", {}, true},
      {"tovik_2.5.deb", "xdg-open", {dir + "tovik_2.5.deb"}, false},
      {"exe", "xdg-open", {dir + "exe"}, false},
      {"x.exe.deb", "xdg-open", {dir + "x.exe.deb"}, false},
  };
  for (const auto& c : cases) {
    const InstallerLaunch launch = installer_launch(dir + c.file);
    const std::string program = c.program.empty() ? dir + c.file : c.program;
    EXPECT_EQ(launch.command.program, program) << c.file;
    EXPECT_EQ(launch.command.args, c.args) << c.file;
    EXPECT_EQ(launch.make_executable, c.make_executable) << c.file;
    EXPECT_EQ(launch.command.in, base::Stdio::Inherit) << c.file;
    EXPECT_EQ(launch.command.out, base::Stdio::Null) << c.file;
    EXPECT_EQ(launch.command.err, base::Stdio::Null) << c.file;
  }
}

}  // namespace
}  // namespace tovik::app
