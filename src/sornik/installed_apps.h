// The family's programs installed as AppImages in the user's "Applications"
// directory, as the catalogue page lists them: one object per file with its
// "key", "location", "name" and "version". Any thread; the scan reads the
// disk and belongs on the runtime's blocking pool.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tovik::app {

// The file name without ".AppImage" at its end, taken off as long as it is
// there (letter case exact): "Clip.AppImage.AppImage" gives "Clip".
std::string installed_name(std::string_view file_name);

// The first run of digits and dots that holds a dot and starts with a digit,
// without dots at its ends; empty when there is none.
// "Editor-1.4.2-x86_64.AppImage" gives "1.4.2", "Viewer-x86_64.AppImage" "64".
std::string installed_version(std::string_view file_name);

// The list entry of `file_name` in `dir` (both as the directory gives them;
// texts that are not UTF-8 are shown with U+FFFD).
nlohmann::json installed_app(std::string_view dir, std::string_view file_name);

// Every entry of `home`/Applications whose name ends with ".appimage" in any
// letter case, in the directory's order. No home, no such directory or one
// that cannot be read give an empty array; a read error ends the list early.
nlohmann::json scan_installed(const std::optional<std::string>& home);

// scan_installed with HOME as text (unset or not UTF-8: no home).
nlohmann::json sornik_scan_installed();

}  // namespace tovik::app
