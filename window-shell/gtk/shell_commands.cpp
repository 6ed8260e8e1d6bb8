/*
 * Maps a group name to its command table and runs the named command from it. A call is either
 * rejected here or moved into run_command, so this code uses the resolver only on the paths that
 * stop early.
 */
#include "window-shell/gtk/shell_commands.h"

#include <array>
#include <string_view>
#include <utility>

#include "window-shell/command_table.h"
#include "window-shell/gtk/bridge_protocol.h"
#include "window-shell/gtk/commands/app_commands.h"
#include "window-shell/gtk/commands/event_commands.h"
#include "window-shell/gtk/commands/image_commands.h"
#include "window-shell/gtk/commands/menu_commands.h"
#include "window-shell/gtk/commands/path_commands.h"
#include "window-shell/gtk/commands/resource_commands.h"
#include "window-shell/gtk/commands/webview_commands.h"
#include "window-shell/gtk/commands/window_commands.h"

namespace tovik::shell {
namespace {

// Holds a function rather than a table, so a group's table is asked for only when a call names
// that group.
struct ShellGroup {
  std::string_view name;
  CommandTable (*commands)();
};

// The groups the shell provides.
constexpr std::array kShellGroups{
    ShellGroup{"app", app_commands},         ShellGroup{"event", event_commands},
    ShellGroup{"path", path_commands},       ShellGroup{"window", window_commands},
    ShellGroup{"webview", webview_commands}, ShellGroup{"image", image_commands},
    ShellGroup{"menu", menu_commands},       ShellGroup{"resources", resource_commands},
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
  // A row that exists but is not built gets the same answer as a missing one; the text carries
  // call.command, not the bare name looked up.
  if (row == nullptr || !row->built()) return call.resolver.reject(command_not_found_text(call.command));
  run_command(*row, std::move(call));
}

}  // namespace tovik::shell
