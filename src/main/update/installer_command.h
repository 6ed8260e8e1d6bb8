// How a downloaded self-update installer is started, chosen by the ending of
// its file name. Any thread.
#pragma once

#include <filesystem>

#include "base/process.h"

namespace tovik::app {

struct InstallerLaunch {
  base::Command command;         // standard output and error on the null device
  bool make_executable = false;  // an AppImage is made 0755 before it starts
};

// ".exe"/".msi" (any case): the file itself with "/S", "/UPDATE", "/R";
// ".appimage": the file itself, made executable first; anything else:
// "xdg-open" from the search path with the file's path.
InstallerLaunch installer_launch(const std::filesystem::path& installer);

}  // namespace tovik::app
