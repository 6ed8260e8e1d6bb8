#include "window-shell/gtk/shell_commands.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "window-shell/gtk/page_listeners.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

// Groups the shell provides. Those without commands of their own yet answer
// every call with "Command {} not found".
bool provided_group(std::string_view group) {
  for (std::string_view known : {"app", "event", "path", "window", "webview", "image", "menu", "resources"}) {
    if (group == known) return true;
  }
  return false;
}

base::Result<std::string> event_name(const Invoke& call) {
  auto name = args::required_text(call, "event");
  if (!name) return name;
  if (name->empty()) return base::err(std::string("event name must not be empty"));
  return name;
}

base::Result<std::uint64_t> listener_id(const Invoke& call, const char* key) {
  auto id = args::optional_u64(call, key);
  if (!id) return base::err(id.error());
  // A null id counts as missing, like an absent one.
  if (!*id) return base::err(args::missing_key_text(call, key));
  return **id;
}

// The event payload of an emit: the arguments' "payload", null when absent.
const json& payload_of(const Invoke& call) {
  static const json absent;
  const json* args = std::get_if<json>(&call.payload);
  if (args == nullptr || !args->is_object()) return absent;
  auto it = args->find("payload");
  return it == args->end() ? absent : *it;
}

void run_event_command(const std::string& command, Invoke&& call) {
  auto& record = *call.webview.record();
  if (command == "listen" || command == "unlisten") {
    auto name = event_name(call);
    if (!name) return call.resolver.reject(name.error());
    auto id = listener_id(call, command == "listen" ? "handler" : "eventId");
    if (!id) return call.resolver.reject(id.error());
    if (command == "listen") {
      record.page_listeners.add(*name, *id);
      return call.resolver.resolve(*id);
    }
    record.page_listeners.remove(*name, *id);
    return call.resolver.resolve(nullptr);
  }
  if (command == "emit" || command == "emit_to") {
    std::optional<std::string> target;
    if (command == "emit_to") {
      auto label = args::required_text(call, "target");
      if (!label) return call.resolver.reject(label.error());
      target = std::move(*label);
    }
    auto name = event_name(call);
    if (!name) return call.resolver.reject(name.error());
    deliver_event(*record.app, *name, payload_of(call), target);
    return call.resolver.resolve(nullptr);
  }
  call.resolver.reject(command_not_found_text(call.command));
}

}  // namespace

std::optional<json> app_group_answer(const std::string& command, const AppContext& context) {
  if (command == "name") return json(context.config.product_name);
  if (command == "version") return json(context.config.version);
  if (command == "tovik_shell_version") return json(k_shell_version);
  if (command == "identifier") return json(context.config.identifier);
  if (command == "bundle_type") {
    // The only bundle this program ships as on Linux; a plain install has none.
    const char* appimage = std::getenv("APPIMAGE");
    return appimage != nullptr && *appimage != '\0' ? json("appimage") : json(nullptr);
  }
  if (command == "supports_multiple_windows") return json(true);
  // Listener registration is bookkeeping the shell does not need: accepted.
  if (command == "register_listener" || command == "remove_listener") return json(nullptr);
  return std::nullopt;
}

void run_shell_command(const std::string& group, const std::string& command, Invoke&& call) {
  if (!provided_group(group)) return call.resolver.reject(plugin_not_found_text(group));
  if (group == "app") {
    auto answer = app_group_answer(command, call.app.context());
    if (answer) return call.resolver.resolve(std::move(*answer));
    return call.resolver.reject(command_not_found_text(call.command));
  }
  if (group == "event") return run_event_command(command, std::move(call));
  call.resolver.reject(command_not_found_text(call.command));
}

void deliver_event(AppHandle::Core& app, const std::string& event, const json& payload,
                   const std::optional<std::string>& target) {
  app.gui->require_gui_thread("deliver_event");
  for (const auto& record : app.windows.all()) {
    if (!record->alive.load() || record->webview == nullptr) continue;
    if (target && record->label != *target) continue;
    const auto* ids = record->page_listeners.ids(event);
    if (ids == nullptr || ids->empty()) continue;
    std::string script = event_dispatch_script(event, payload, *ids);
    webkit_web_view_evaluate_javascript(record->webview, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  std::vector<std::shared_ptr<AppHandle::Core::NativeListener>> listeners;
  {
    std::lock_guard lock(app.listener_mutex);
    auto [first, last] = app.native_listeners.equal_range(event);
    for (auto it = first; it != last; ++it) listeners.push_back(it->second);
  }
  for (const auto& listener : listeners) (*listener)(payload);
}

}  // namespace tovik::shell
