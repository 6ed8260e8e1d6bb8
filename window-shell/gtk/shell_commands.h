// The shell's own command groups ("plugin:<group>|<command>"): the app group
// answers from the context, the event group registers page listeners and
// emits. GUI thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "window-shell/gtk/bridge_protocol.h"
#include "window-shell/shell.h"

namespace tovik::shell {

// The version of this window shell (versioned with the project), answered by
// the app group's shell-version query.
inline constexpr const char* k_shell_version = "2.5.0";

// Runs a granted call of a shell group and answers it.
void run_shell_command(const std::string& group, const std::string& command, Invoke&& call);

// The app group's answer to `command`, or nothing when the group has no such
// command. Reads APPIMAGE for the bundle type.
std::optional<nlohmann::json> app_group_answer(const std::string& command, const AppContext& context);

// Hands an event to the listening pages (of every window, or only of the
// window labelled `target`) and to the native listeners.
void deliver_event(AppHandle::Core& app, const std::string& event, const nlohmann::json& payload,
                   const std::optional<std::string>& target);

}  // namespace tovik::shell
