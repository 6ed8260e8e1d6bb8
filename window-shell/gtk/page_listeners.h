// Which events a web view's current document listens for, as registered
// through the event group's listen and unlisten commands, and the script that
// hands an event to those listeners. GUI thread (owned by a window record).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tovik::shell {

class PageListeners {
 public:
  void add(const std::string& event, std::uint64_t id);
  void remove(const std::string& event, std::uint64_t id);
  // A new document starts without listeners.
  void clear() { by_event_.clear(); }
  const std::vector<std::uint64_t>* ids(const std::string& event) const;

 private:
  std::map<std::string, std::vector<std::uint64_t>, std::less<>> by_event_;
};

// Calls the internal interface's dispatch for each listener id with the event
// record {event, id, payload}.
std::string event_dispatch_script(std::string_view event, const nlohmann::ordered_json& payload,
                                  const std::vector<std::uint64_t>& ids);

}  // namespace tovik::shell
