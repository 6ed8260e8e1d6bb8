#include "window-shell/gtk/bridge_protocol.h"

#include "window-shell/url.h"

namespace tovik::shell {

CallText split_call_text(std::string_view text, std::size_t key_size) {
  CallText call;
  call.key = text.substr(0, key_size);
  if (text.size() < key_size) return call;
  const std::string_view rest = text.substr(key_size);
  const std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return call;
  call.split = true;
  call.json = rest.substr(0, end);
  call.command = rest.substr(end + 1);
  return call;
}

CallOrigin call_origin_of(std::string_view address) {
  auto url = Url::parse(address);
  if (!url) return {CallOrigin::Kind::Remote, std::nullopt};
  if (url->scheme() == kAssetScheme && url->host() == kAssetHost) {
    return {CallOrigin::Kind::Local, std::nullopt};
  }
  return {CallOrigin::Kind::Remote, std::move(*url)};
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_text(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string success_reply(const nlohmann::json& value) { return "1" + json_text(value); }

std::string error_reply(std::string_view error) {
  std::string reply;
  reply.reserve(error.size() + 1);
  reply += '0';
  reply += error;
  return reply;
}

std::string plugin_not_found_text(std::string_view group) {
  return "plugin " + std::string(group) + " not found";
}

std::string command_not_found_text(std::string_view key) {
  return "Command " + std::string(key) + " not found";
}

}  // namespace tovik::shell
