// The directories a page may name ("home", "config", "download", "appData"
// ...): the XDG base and user directories as GLib reports them, and the
// application's own under its identifier. Any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::shell {

// The directory called `name`; "unknown directory `{name}`" for a name that
// is none of them, and "the {name} directory is not set" for a user
// directory that the desktop has not configured.
base::Result<std::string> base_directory(std::string_view name, std::string_view app_identifier);

// Every name base_directory() knows.
std::span<const std::string_view> base_directory_names();

}  // namespace tovik::shell
