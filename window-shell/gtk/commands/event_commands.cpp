/*
 * Lets pages listen to events, stop listening and emit them, and carries each event to its
 * listeners. A page's listener ids are kept in its own window's record, while native listeners sit
 * in a map of the application guarded by a mutex. Both emit commands meet in emit_event, which
 * reads the name and payload and calls deliver_event. That runs a script in the matching pages
 * first and then calls the native listeners.
 */
#include "window-shell/gtk/commands/event_commands.h"

#include <array>
#include <utility>

#include "window-shell/gtk/page_listeners.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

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
  // Static because the function answers a reference, which must stay valid after it returns.
  static const json absent;
  const json* args = std::get_if<json>(&call.payload);
  if (args == nullptr || !args->is_object()) return absent;
  auto it = args->find("payload");
  return it == args->end() ? absent : *it;
}

CommandAnswer listen(const Invoke& call) {
  auto name = event_name(call);
  if (!name) return base::err(name.error());
  auto id = listener_id(call, "handler");
  if (!id) return base::err(id.error());
  // The id is chosen by the page and answered unchanged: listening with handler 7 answers 7, and
  // unlisten takes that 7 back as `eventId` under the same event name.
  call.webview.record()->page_listeners.add(*name, *id);
  return json(*id);
}

CommandAnswer unlisten(const Invoke& call) {
  auto name = event_name(call);
  if (!name) return base::err(name.error());
  auto id = listener_id(call, "eventId");
  if (!id) return base::err(id.error());
  call.webview.record()->page_listeners.remove(*name, *id);
  return json(nullptr);
}

CommandAnswer emit_event(const Invoke& call, std::optional<std::string> target) {
  auto name = event_name(call);
  if (!name) return base::err(name.error());
  deliver_event(*call.webview.record()->app, *name, payload_of(call), target);
  return json(nullptr);
}

CommandAnswer emit(const Invoke& call) { return emit_event(call, std::nullopt); }

// A label that no window has is not an error: no page gets the event and the answer is still null.
CommandAnswer emit_to(const Invoke& call) {
  auto label = args::required_text(call, "target");
  if (!label) return base::err(label.error());
  return emit_event(call, std::move(*label));
}

constexpr std::array kEventCommands{
    Command{"listen", CommandMode::Sync, listen},
    Command{"unlisten", CommandMode::Sync, unlisten},
    Command{"emit", CommandMode::Sync, emit},
    Command{"emit_to", CommandMode::Sync, emit_to},
};

}  // namespace

CommandTable event_commands() { return kEventCommands; }

void deliver_event(AppHandle::Core& app, const std::string& event, const nlohmann::ordered_json& payload,
                   const std::optional<std::string>& target) {
  app.gui->require_gui_thread("deliver_event");
  for (const auto& record : app.windows.all()) {
    if (!record->alive.load() || record->webview == nullptr) continue;
    // The label narrows the pages only; native listeners further down get the event whatever the
    // target is.
    if (target && record->label != *target) continue;
    const auto* ids = record->page_listeners.ids(event);
    if (ids == nullptr || ids->empty()) continue;
    std::string script = event_dispatch_script(event, payload, *ids);
    webkit_web_view_evaluate_javascript(record->webview, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  // The listeners are copied under the lock and called after it is released, so one that takes the
  // same mutex does not deadlock. The shared pointers keep each listener alive until its call is
  // over.
  std::vector<std::shared_ptr<AppHandle::Core::NativeListener>> listeners;
  {
    base::MutexLock lock(app.listener_mutex);
    auto [first, last] = app.native_listeners.equal_range(event);
    for (auto it = first; it != last; ++it) listeners.push_back(it->second);
  }
  if (listeners.empty()) return;
  // Converted once for all listeners. The plain json type sorts object keys, so the order kept for
  // the pages is lost here.
  const json value(payload);
  for (const auto& listener : listeners) (*listener)(value);
}

}  // namespace tovik::shell
