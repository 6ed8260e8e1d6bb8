// The scripts the shell puts at the start of every top-level document of a
// web view, in the order they run. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window-shell/context.h"

namespace tovik::shell {

// The context's global scripts (only when the config exposes the global API),
// then the internal interface carrying `ipc_key`, then the window's own script.
std::vector<std::string> initialization_scripts(const AppContext& context, std::string_view ipc_key,
                                                const std::optional<std::string>& window_script);

}  // namespace tovik::shell
