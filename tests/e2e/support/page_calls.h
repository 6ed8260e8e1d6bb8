// The probe pages' calls of the page API, as the tests write them: a call is
// [command, args], its result {"ok": value} or {"err": text} (the text the
// rejection carried).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tovik::e2e {

inline nlohmann::json call(std::string command, nlohmann::json args = nlohmann::json::object()) {
  return nlohmann::json::array({std::move(command), std::move(args)});
}
inline nlohmann::json ok(nlohmann::json value) { return nlohmann::json{{"ok", std::move(value)}}; }
inline nlohmann::json failed(std::string text) { return nlohmann::json{{"err", std::move(text)}}; }

}  // namespace tovik::e2e
