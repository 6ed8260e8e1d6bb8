// The file name a download is kept under: the page's name reduced to a plain
// name of an accepted installer kind. Any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::app {

// The accepted endings, compared after ASCII lower-casing, in this order.
inline constexpr std::array<std::string_view, 4> INSTALLER_SUFFIXES{".exe", ".msi", ".appimage", ".deb"};

// The last path component of `name` (after "/" or "\"), keeping only ASCII
// letters, digits, ".", "_" and "-", with "." trimmed from both ends; the
// letters keep their case. Fails with "bad installer name" when nothing or
// more than 128 bytes are left, and with "unsupported installer kind" when
// the name has none of INSTALLER_SUFFIXES.
base::Result<std::string> installer_file_name(std::string_view name);

}  // namespace tovik::app
