#include "window-shell/gtk/commands/app_commands.h"

#include <array>
#include <cstdlib>

namespace tovik::shell {
namespace {

using nlohmann::json;

CommandAnswer product_name(const Invoke& call) { return json(call.app.context().config.product_name); }
CommandAnswer version(const Invoke& call) { return json(call.app.context().config.version); }
CommandAnswer shell_version(const Invoke&) { return json(kShellVersion); }
CommandAnswer identifier(const Invoke& call) { return json(call.app.context().config.identifier); }

// The only bundle this program ships as on Linux; a plain install has none.
// Reads APPIMAGE on every call.
CommandAnswer bundle_type(const Invoke&) {
  const char* appimage = std::getenv("APPIMAGE");
  return appimage != nullptr && *appimage != '\0' ? json("appimage") : json(nullptr);
}

CommandAnswer supports_multiple_windows(const Invoke&) { return json(true); }

// Listener registration is bookkeeping the shell does not need: accepted.
CommandAnswer accepted(const Invoke&) { return json(nullptr); }

constexpr std::array kAppCommands{
    Command{"name", CommandMode::Sync, product_name},
    Command{"version", CommandMode::Sync, version},
    Command{"tovik_shell_version", CommandMode::Sync, shell_version},
    Command{"identifier", CommandMode::Sync, identifier},
    Command{"bundle_type", CommandMode::Sync, bundle_type},
    Command{"supports_multiple_windows", CommandMode::Sync, supports_multiple_windows},
    Command{"register_listener", CommandMode::Sync, accepted},
    Command{"remove_listener", CommandMode::Sync, accepted},
};

}  // namespace

CommandTable app_commands() { return kAppCommands; }

}  // namespace tovik::shell
