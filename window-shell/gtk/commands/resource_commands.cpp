/*
 * Holds the way to the application's one resource table and the command that closes an entry in
 * it.
 */
#include "window-shell/gtk/commands/resource_commands.h"

#include <array>

#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

CommandAnswer close(const Invoke& call) {
  auto rid = args::required_u32(call, "rid");
  if (!rid) return base::err(rid.error());
  auto closed = resources_of(call).close(*rid);
  if (!closed) return base::err(closed.error());
  return nlohmann::json(nullptr);
}

constexpr std::array kResourceCommands{Command{"close", CommandMode::Sync, close}};

}  // namespace

// The table belongs to the application and not to the window, so a number means the same in every
// page.
ResourceTable& resources_of(const Invoke& call) { return call.webview.record()->app->resources; }

CommandTable resource_commands() { return kResourceCommands; }

}  // namespace tovik::shell
