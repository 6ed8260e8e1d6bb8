#include "window-shell/gtk/shell_commands.h"

#include <array>
#include <string_view>
#include <utility>

#include "window-shell/command_table.h"
#include "window-shell/gtk/bridge_protocol.h"
#include "window-shell/gtk/commands/app_commands.h"
#include "window-shell/gtk/commands/event_commands.h"

namespace tovik::shell {
namespace {

struct ShellGroup {
  std::string_view name;
  CommandTable (*commands)();
};

CommandTable no_commands() { return {}; }

// The groups the shell provides. Those without commands of their own yet
// answer every call with "Command {} not found".
constexpr std::array kShellGroups{
    ShellGroup{"app", app_commands},      ShellGroup{"event", event_commands},
    ShellGroup{"path", no_commands},      ShellGroup{"window", no_commands},
    ShellGroup{"webview", no_commands},   ShellGroup{"image", no_commands},
    ShellGroup{"menu", no_commands},      ShellGroup{"resources", no_commands},
};

const ShellGroup* find_group(std::string_view name) {
  for (const ShellGroup& group : kShellGroups)
    if (group.name == name) return &group;
  return nullptr;
}

}  // namespace

void run_shell_command(const std::string& group, const std::string& command, Invoke&& call) {
  const ShellGroup* provided = find_group(group);
  if (provided == nullptr) return call.resolver.reject(plugin_not_found_text(group));
  const Command* row = find_command(provided->commands(), command);
  if (row == nullptr || !row->built()) return call.resolver.reject(command_not_found_text(call.command));
  run_command(*row, std::move(call));
}

}  // namespace tovik::shell
