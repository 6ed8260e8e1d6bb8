/*
 * Builds the launch command from the file name alone, without touching the file; starting it and
 * changing its mode are left to the caller.
 */
#include "src/main/update/installer_command.h"

#include "base/text.h"
#include "base/utf8.h"

namespace tovik::app {

InstallerLaunch installer_launch(const std::filesystem::path& installer) {
  // The lowercase copy serves only the comparison: "Setup.EXE" matches ".exe", yet the command
  // gets the path as it was given.
  const std::string name = base::ascii_lowercase(base::utf8_lossy(installer.filename().native()));
  InstallerLaunch launch;
  launch.command.out = base::Stdio::Null;
  launch.command.err = base::Stdio::Null;
  if (name.ends_with(".exe") || name.ends_with(".msi")) {
    launch.command.program = installer.native();
    launch.command.args = {"/S", "/UPDATE", "/R"};
  } else if (name.ends_with(".appimage")) {
    launch.command.program = installer.native();
    launch.make_executable = true;
  } else {
    launch.command.program = "xdg-open";
    launch.command.args = {installer.native()};
  }
  return launch;
}

}  // namespace tovik::app
