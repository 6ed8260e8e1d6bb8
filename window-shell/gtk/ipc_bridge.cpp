#include "window-shell/gtk/ipc_bridge.h"

#include <utility>

#include "base/utf8.h"
#include "window-shell/core/page_json.h"
#include "window-shell/gtk/bridge_protocol.h"
#include "window-shell/gtk/ipc_key.h"
#include "window-shell/gtk/shell_commands.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

using RecordRef = std::shared_ptr<WebviewWindow::Record>;

// Owns a JSCValue obtained with transfer-full.
struct Js {
  JSCValue* value;
  explicit Js(JSCValue* v) : value(v) {}
  ~Js() {
    if (value != nullptr) g_object_unref(value);
  }
  Js(const Js&) = delete;
  Js& operator=(const Js&) = delete;
};

// The UTF-16 length of a JavaScript string.
std::size_t js_length(JSCValue* string) {
  Js length(jsc_value_object_get_property(string, "length"));
  return length.value != nullptr && jsc_value_is_number(length.value)
             ? static_cast<std::size_t>(jsc_value_to_double(length.value))
             : 0;
}

// A string from the page, as UTF-8 with each lone surrogate replaced by
// U+FFFD. JavaScriptCore's own conversion stops short at a lone surrogate, so
// a string that comes back short is read again through its JSON form, which
// writes lone surrogates as escapes.
std::string utf8_of(JSCValue* string) {
  GBytes* bytes = jsc_value_to_string_as_bytes(string);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data != nullptr ? data : "", size);
  g_bytes_unref(bytes);
  if (base::utf16_length(text) == js_length(string)) return text;
  char* json = jsc_value_to_json(string, 0);
  auto whole = json != nullptr ? parse_page_json(json) : std::nullopt;
  g_free(json);
  if (whole && whole->is_string()) return whole->get<std::string>();
  return text;
}

std::optional<std::string> string_property(JSCValue* object, const char* name) {
  Js value(jsc_value_object_get_property(object, name));
  if (value.value == nullptr || !jsc_value_is_string(value.value)) return std::nullopt;
  return utf8_of(value.value);
}

// Raw bytes travel as a string of code units 0..255, one per byte: the
// script message channel does not carry ArrayBuffers. The string arrives as
// UTF-8, in which those code units take one or two bytes.
std::optional<std::vector<std::uint8_t>> bytes_from_latin1(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes.push_back(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      bytes.push_back(static_cast<std::uint8_t>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// Long string arguments that came beside the JSON text ("s": a list of
// names and texts, each name followed by its text), put back into the
// argument object.
bool add_long_strings(JSCValue* message, nlohmann::json& args) {
  if (!jsc_value_object_has_property(message, "s")) return true;
  Js beside(jsc_value_object_get_property(message, "s"));
  if (!args.is_object() || !jsc_value_is_array(beside.value)) return false;
  const std::size_t count = js_length(beside.value);
  if (count % 2 != 0) return false;
  for (std::size_t i = 0; i < count; i += 2) {
    Js name(jsc_value_object_get_property_at_index(beside.value, static_cast<guint>(i)));
    Js text(jsc_value_object_get_property_at_index(beside.value, static_cast<guint>(i + 1)));
    if (!jsc_value_is_string(name.value) || !jsc_value_is_string(text.value)) return false;
    args[utf8_of(name.value)] = utf8_of(text.value);
  }
  return true;
}

// The call body: JSON text ("p", with "s" beside it), or raw bytes ("b").
std::optional<Payload> payload_property(JSCValue* object) {
  if (jsc_value_object_has_property(object, "b")) {
    auto latin1 = string_property(object, "b");
    if (!latin1) return std::nullopt;
    auto bytes = bytes_from_latin1(*latin1);
    if (!bytes) return std::nullopt;
    return Payload(std::move(*bytes));
  }
  auto text = string_property(object, "p");
  if (!text) return std::nullopt;
  auto json = parse_page_json(*text);
  if (!json || !add_long_strings(object, *json)) return std::nullopt;
  return Payload(std::move(*json));
}

// The address of the document a call comes from. During a load the web view
// reports the requested address as soon as the load is asked for, while the
// page that is leaving may still call; it keeps its own address (and so its
// own grants) until the new document is committed. Outside a load the current
// address also follows the page's own same-document moves.
std::string calling_document_address(const WebviewWindow::Record& record) {
  if (record.webview == nullptr) return {};
  if (webkit_web_view_is_loading(record.webview)) return record.committed_address;
  const char* address = webkit_web_view_get_uri(record.webview);
  return address != nullptr ? address : "";
}

// Checks and routes one call whose key has been verified.
void dispatch_call(const RecordRef& record, std::string command, Payload payload, Resolver resolver) {
  AppHandle::Core& app = *record->app;
  app.gui->require_gui_thread("dispatch_call");
  std::string document_url = calling_document_address(*record);
  CallOrigin origin = call_origin_of(document_url);
  // Every web view is its window's only one, so both labels are the window's.
  auto grants = check_access(app.context.access, command, record->label, record->label, origin);
  if (!grants) {
    resolver.reject(grants.error());
    return;
  }
  auto plugin = split_plugin_command(command);
  // Streamed channel data is the page API's business; this shell streams
  // none, and the program's handler never sees the exempt command.
  if (command == kFetchChannelDataCommand) {
    resolver.reject(command_not_found_text(command));
    return;
  }
  std::string group = plugin ? std::string(plugin->group) : std::string();
  std::string group_command = plugin ? std::string(plugin->command) : std::string();
  Invoke call{std::move(command), std::move(payload), WebviewWindow(record), record->label,
              AppHandle(record->app), resolver, std::move(*grants), std::move(document_url)};
  if (plugin) {
    run_shell_command(group, group_command, std::move(call));
    return;
  }
  std::string key = call.command;
  // The handler gets the call; a copy of the resolver stays here so that a
  // call it declines can still be answered.
  bool took = app.handler && app.handler(std::move(call));
  if (!took) resolver.reject(command_not_found_text(key));
}

}  // namespace

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  const RecordRef& record = *static_cast<RecordRef*>(data);
  auto state = std::make_shared<Resolver::State>(record->app->gui, reply, jsc_value_get_context(message));
  Resolver resolver(state);
  if (!record->alive.load() || !jsc_value_is_object(message)) {
    resolver.reject("invalid IPC message");
    return TRUE;
  }
  // Refused before anything else: only the top frame's internal interface
  // knows the key, so this keeps inner frames of other origins out.
  auto key = string_property(message, "k");
  if (!key || !same_key(*key, record->ipc_key)) {
    resolver.reject("IPC call refused");
    return TRUE;
  }
  auto command = string_property(message, "c");
  auto payload = payload_property(message);
  if (!command || !payload) {
    resolver.reject("invalid IPC message");
    return TRUE;
  }
  dispatch_call(record, std::move(*command), std::move(*payload), std::move(resolver));
  return TRUE;
}

}  // namespace tovik::shell
