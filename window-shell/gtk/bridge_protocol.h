// The native side of the page bridge's small protocol: where a call comes
// from and how an answer is written for the page's
// internal interface (page-api/internals.js). Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window-shell/access_control.h"

namespace tovik::shell {

// The scheme and host on which the shell serves the app's own pages.
inline constexpr std::string_view kAssetScheme = "tovik";
inline constexpr std::string_view kAssetHost = "localhost";
// The script message handler the internal interface posts to.
inline constexpr const char* kIpcHandlerName = "tovikIpc";

// A call as the internal interface sends it in one string: the call key,
// the JSON text of the arguments, a NUL and the command name. JSON text never
// holds a raw NUL (JSON.stringify escapes it), so the parts split without any
// escaping, whatever the command name holds.
struct CallText {
  std::string_view key;  // the first `key_size` bytes, or the whole text when shorter
  bool split = false;    // false when no NUL follows the key: no JSON text, no command
  std::string_view json;
  std::string_view command;
};
CallText split_call_text(std::string_view text, std::size_t key_size);

// Local for the shell's own scheme and host, else Remote with the parsed
// address (none when the address does not parse, which no Remote grant admits).
CallOrigin call_origin_of(std::string_view address);

// JSON text for the page; invalid UTF-8 in strings is replaced rather than
// failing the answer.
std::string json_text(const nlohmann::json& value);
std::string json_text(const nlohmann::ordered_json& value);

// The reply texts the internal interface settles its promise with: "1" and the
// JSON value, or "0" and the error text.
std::string success_reply(const nlohmann::json& value);
std::string error_reply(std::string_view error);

// Texts of unrouted calls.
std::string plugin_not_found_text(std::string_view group);
std::string command_not_found_text(std::string_view key);

}  // namespace tovik::shell
