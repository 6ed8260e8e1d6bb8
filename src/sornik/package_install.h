// Installing a downloaded catalogue package: an AppImage is copied into the
// user's "Applications" directory and made executable; a Debian package is
// handed to APT as root through polkit ("pkexec apt-get install -y <file>").
// The work blocks (copying, waiting for the privilege prompt and for APT):
// call it on the runtime's blocking pool. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tovik::app {

enum class PackageKind { AppImage, Debian, Unknown };

// The file's own ending wins (".appimage" in any letter case), then `kind`
// "appimage" in any letter case, then a ".deb" ending.
PackageKind package_kind_of(const std::filesystem::path& file, std::string_view kind);

// Copies `file` to `home`/Applications under its own name (with its bits,
// then 0755) and removes it: {"exit": 0, "path": <the copy>}. Fails with
// "no home", "bad name" or the system's text of the failed step; the
// download stays where it was unless the copy is complete.
base::Result<nlohmann::json> install_appimage(const std::filesystem::path& file,
                                              const std::optional<std::string>& home);

// Runs pkexec apt-get install -y `file`, waits for it and removes the file:
// {"exit": code}, -1 when a signal ended it. A pkexec that cannot be started
// answers the system's text and leaves the file.
base::Result<nlohmann::json> install_debian(const std::filesystem::path& file);

// The kind chosen, then the install of that kind; "unknown package kind"
// leaves the file. `home` as for install_appimage.
base::Result<nlohmann::json> install_package(const std::filesystem::path& file, std::string_view kind,
                                             const std::optional<std::string>& home);

// install_package with HOME as text (unset or not UTF-8: no home).
base::Result<nlohmann::json> sornik_install_blocking(const std::filesystem::path& file, std::string_view kind);

}  // namespace tovik::app
