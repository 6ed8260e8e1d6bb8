// Argument readers of page calls. A payload key is looked up in the payload
// object (a payload that is not an object has no keys) and converted with the
// JSON reader; every failure names the key and the command.
#include <string>
#include <utility>

#include "window-shell/core/json_reader.h"
#include "window-shell/shell.h"

namespace tovik::shell::args {

using nlohmann::json;

std::string invalid_args_text(const Invoke& call, std::string_view key, const std::string& inner) {
  return "invalid args `" + std::string(key) + "` for command `" + call.command + "`: " + inner;
}

namespace {

// The value under `key`, or nullptr when the key is absent; an error when the
// call carried bytes, which have no keys to read.
base::Result<const json*> find_value(const Invoke& call, std::string_view key) {
  const json* payload = std::get_if<json>(&call.payload);
  if (payload == nullptr) {
    return base::err(invalid_args_text(call, key,
                                       "command " + call.command + " expected a value for key " +
                                           std::string(key) + " but the IPC call used a bytes payload"));
  }
  if (!payload->is_object()) return nullptr;
  auto it = payload->find(key);
  if (it == payload->end()) return nullptr;
  return &*it;
}

// An optional key: absent or null gives nothing, anything else must read.
template <class T, class Read>
base::Result<std::optional<T>> optional_value(const Invoke& call, std::string_view key, Read read) {
  auto found = find_value(call, key);
  if (!found) return base::err(found.error());
  if (*found == nullptr || (*found)->is_null()) return std::optional<T>();
  auto value = read(**found);
  if (!value) return base::err(invalid_args_text(call, key, value.error()));
  return std::optional<T>(std::move(*value));
}

// A required key: it must be present. A present null is a value of the wrong
// kind, not a missing key.
template <class T, class Read>
base::Result<T> required_value(const Invoke& call, std::string_view key, Read read) {
  auto found = find_value(call, key);
  if (!found) return base::err(found.error());
  if (*found == nullptr) return base::err(missing_key_text(call, key));
  auto value = read(**found);
  if (!value) return base::err(invalid_args_text(call, key, value.error()));
  return std::move(*value);
}

}  // namespace

std::string missing_key_text(const Invoke& call, std::string_view key) {
  return invalid_args_text(call, key, "command " + call.command + " missing required key " + std::string(key));
}

base::Result<std::string_view> required_text_view(const Invoke& call, std::string_view key) {
  // The view is of the text inside the call's payload.
  return required_value<std::string_view>(call, key, [](const json& value) -> base::Result<std::string_view> {
    if (value.is_string()) return std::string_view(value.get_ref<const std::string&>());
    return base::err(json_reader::read_string(value).error());
  });
}

base::Result<std::string> required_text(const Invoke& call, std::string_view key) {
  return required_value<std::string>(call, key, json_reader::read_string);
}

base::Result<double> required_f64(const Invoke& call, std::string_view key) {
  return required_value<double>(call, key, json_reader::read_f64);
}

base::Result<std::uint32_t> required_u32(const Invoke& call, std::string_view key) {
  return required_value<std::uint32_t>(call, key, json_reader::read_u32);
}

base::Result<std::uint64_t> required_u64(const Invoke& call, std::string_view key) {
  return required_value<std::uint64_t>(call, key, json_reader::read_u64);
}

base::Result<std::optional<std::uint32_t>> optional_u32(const Invoke& call, std::string_view key) {
  return optional_value<std::uint32_t>(call, key, json_reader::read_u32);
}

base::Result<bool> required_bool(const Invoke& call, std::string_view key) {
  return required_value<bool>(call, key, json_reader::read_bool);
}

base::Result<std::optional<bool>> optional_bool(const Invoke& call, std::string_view key) {
  return optional_value<bool>(call, key, json_reader::read_bool);
}

base::Result<std::vector<std::uint8_t>> required_bytes(const Invoke& call, std::string_view key) {
  return required_value<std::vector<std::uint8_t>>(call, key, json_reader::read_bytes);
}

base::Result<std::vector<std::string>> required_texts(const Invoke& call, std::string_view key) {
  return required_value<std::vector<std::string>>(call, key, json_reader::read_strings);
}

base::Result<json> required_json(const Invoke& call, std::string_view key) {
  return required_value<json>(call, key, [](const json& value) -> base::Result<json> { return value; });
}

base::Result<std::optional<json>> optional_json(const Invoke& call, std::string_view key) {
  return optional_value<json>(call, key, [](const json& value) -> base::Result<json> { return value; });
}

base::Result<std::optional<std::string>> optional_text(const Invoke& call, std::string_view key) {
  return optional_value<std::string>(call, key, json_reader::read_string);
}

base::Result<std::optional<float>> optional_f32(const Invoke& call, std::string_view key) {
  return optional_value<float>(call, key, json_reader::read_f32);
}

base::Result<std::optional<double>> optional_f64(const Invoke& call, std::string_view key) {
  return optional_value<double>(call, key, json_reader::read_f64);
}

base::Result<std::optional<std::uint64_t>> optional_u64(const Invoke& call, std::string_view key) {
  return optional_value<std::uint64_t>(call, key, json_reader::read_u64);
}

base::Result<WebviewWindow> calling_window(const Invoke& call) {
  // A window can be handed to a command only together with its single web
  // view. Every window of this shell is built with exactly one web view and
  // the call's record is that pair, so the call's web view is the answer. A
  // shell that allowed several web views per window would have to refuse
  // here.
  return call.webview;
}

}  // namespace tovik::shell::args
