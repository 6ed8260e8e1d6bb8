#include "window-shell/gtk/commands/webview_commands.h"

#include <array>

#include "window-shell/gtk/commands/target_window.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

CommandAnswer get_all_webviews(const Invoke& call) {
  json webviews = json::array();
  for (const auto& record : call.webview.record()->app->windows.all()) {
    if (!record->alive.load() || record->webview == nullptr) continue;
    webviews.push_back({{"label", record->label}, {"windowLabel", record->label}});
  }
  return webviews;
}

// Where the web view's top left corner lies in its window.
CommandAnswer webview_position(const Invoke& call) {
  auto record = target_window(call);
  if (!record) return base::err(record.error());
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(GTK_WIDGET((*record)->webview), (*record)->window, 0, 0, &x, &y)) {
    x = y = 0;  // not laid out yet: it will fill the window from its corner
  }
  return physical_position(x, y, scale_factor_of(**record));
}

CommandAnswer webview_size(const Invoke& call) {
  auto record = target_window(call);
  if (!record) return base::err(record.error());
  GtkAllocation allocation;
  gtk_widget_get_allocation(GTK_WIDGET((*record)->webview), &allocation);
  return physical_size(allocation.width, allocation.height, scale_factor_of(**record));
}

// Opens WebKit's inspector, or closes it when it is open. The developer
// extras are turned on for this web view only, once it is asked for.
CommandAnswer internal_toggle_devtools(const Invoke& call) {
  auto record = target_window(call);
  if (!record) return base::err(record.error());
  WebKitWebView* webview = (*record)->webview;
  WebKitSettings* settings = webkit_web_view_get_settings(webview);
  if (!webkit_settings_get_enable_developer_extras(settings)) {
    webkit_settings_set_enable_developer_extras(settings, TRUE);
  }
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview);
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return json(nullptr);
}

constexpr std::array kWebviewCommands{
    Command{"get_all_webviews", CommandMode::Sync, get_all_webviews},
    Command{"webview_position", CommandMode::Sync, webview_position},
    Command{"webview_size", CommandMode::Sync, webview_size},
    Command{"internal_toggle_devtools", CommandMode::Sync, internal_toggle_devtools},
};

}  // namespace

CommandTable webview_commands() { return kWebviewCommands; }

}  // namespace tovik::shell
