// The program's build configuration as the window shell reads it: product
// name, version and identifier it reports to pages, and the packaging values
// kept beside them.
// Any thread.
#pragma once

#include <string_view>

#include "project_version.h"
#include "window-shell/context.h"

namespace tovik::context {

inline constexpr std::string_view kProductName = "Tovik-typing";
// The application's own version, the project version (not the panel
// address's "sv" value).
inline constexpr std::string_view kVersion = kProjectVersion;

// The identifier is the app_identifier build setting; the executable links
// one variant of the settings.
shell::AppConfig app_config();

}  // namespace tovik::context
