/*
 * Finds the window a command is meant for and converts GTK's logical units to physical pixels.
 */
#include "window-shell/gtk/commands/target_window.h"

#include <string>

namespace tovik::shell {

base::Result<std::shared_ptr<WebviewWindow::Record>> target_window(const Invoke& call) {
  auto label = args::optional_text(call, "label");
  if (!label) return base::err(label.error());
  std::shared_ptr<WebviewWindow::Record> record;
  // An empty label is still looked up; only an absent one means the caller's window.
  if (*label) {
    record = call.webview.record()->app->windows.find(**label);
  } else {
    record = call.webview.record();
  }
  std::string name = *label ? **label : call.webview.label();
  if (!record || !record->alive.load() || record->window == nullptr) {
    return base::err("window `" + name + "` not found");
  }
  return record;
}

int scale_factor_of(const WebviewWindow::Record& window) {
  // Callers multiply and divide by the scale, so it must not be zero.
  int scale = gtk_widget_get_scale_factor(window.window);
  return scale > 0 ? scale : 1;
}

nlohmann::json physical_size(int width, int height, int scale) {
  // Widened before multiplying, so the product cannot overflow an int: 800 by 600 at scale 2 gives
  // 1600 by 1200.
  return {{"width", std::int64_t(width) * scale}, {"height", std::int64_t(height) * scale}};
}

nlohmann::json physical_position(int x, int y, int scale) {
  return {{"x", std::int64_t(x) * scale}, {"y", std::int64_t(y) * scale}};
}

}  // namespace tovik::shell
