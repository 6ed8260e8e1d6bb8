#include "window-shell/gtk/page_listeners.h"

#include <algorithm>

#include "window-shell/gtk/bridge_protocol.h"

namespace tovik::shell {

void PageListeners::add(const std::string& event, std::uint64_t id) {
  auto& ids = by_event_[event];
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

void PageListeners::remove(const std::string& event, std::uint64_t id) {
  auto it = by_event_.find(event);
  if (it == by_event_.end()) return;
  std::erase(it->second, id);
  if (it->second.empty()) by_event_.erase(it);
}

const std::vector<std::uint64_t>* PageListeners::ids(const std::string& event) const {
  auto it = by_event_.find(event);
  return it == by_event_.end() ? nullptr : &it->second;
}

std::string event_dispatch_script(std::string_view event, const nlohmann::ordered_json& payload,
                                  const std::vector<std::uint64_t>& ids) {
  // JSON texts are valid JavaScript expressions, so the values go in quoted
  // by the JSON writer and nothing of them is spliced raw.
  std::string script =
      "(function(){var i=window.__TOVIK_SHELL_INTERNALS__;if(!i)return;var e=" +
      json_text(nlohmann::json(std::string(event))) + ",p=" + json_text(payload) + ",ids=" +
      json_text(nlohmann::json(ids)) +
      ";for(var n=0;n<ids.length;n++)i.dispatch(ids[n],{event:e,id:ids[n],payload:p});})();";
  return script;
}

}  // namespace tovik::shell
