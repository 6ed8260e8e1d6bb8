// The shell's event group: pages register and remove listeners and emit
// events to every window or to one. GUI thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "window-shell/command_table.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {

CommandTable event_commands();

// Hands an event to the listening pages (of every window, or only of the
// window labelled `target`) and to the native listeners.
void deliver_event(AppHandle::Core& app, const std::string& event, const nlohmann::ordered_json& payload,
                   const std::optional<std::string>& target);

}  // namespace tovik::shell
