#include "src/main/windows/window_options.h"

namespace tovik::app {

shell::WindowOptions splash_window_options(std::string title, std::string script) {
  shell::WindowOptions o;
  o.label = "splash";
  o.content = shell::WebContent::app("splash.html");
  o.title = std::move(title);
  o.inner_size = shell::LogicalSize{640, 400};
  o.resizable = false;
  o.decorations = false;
  o.always_on_top = true;
  o.skip_taskbar = true;
  o.center = true;
  o.background_color = shell::Color{0, 0, 0, 255};
  o.webview_background_color = shell::Color{0, 0, 0, 255};
  o.initialization_script = std::move(script);
  return o;
}

shell::WindowOptions main_window_options(std::string title, shell::WebContent content, std::string script) {
  shell::WindowOptions o;
  o.label = "main";
  o.content = std::move(content);
  o.title = std::move(title);
  o.inner_size = shell::LogicalSize{1280, 800};
  o.min_inner_size = shell::LogicalSize{480, 360};
  o.maximized = true;
  o.visible = false;
  o.drag_and_drop = false;
  o.initialization_script = std::move(script);
  return o;
}

}  // namespace tovik::app
