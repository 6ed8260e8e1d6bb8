// The window a shell command works on: the one its optional `label` argument
// names, else the calling window; and the geometry of GTK in the JSON forms
// the groups answer (physical pixels: GTK's units times the scale factor).
// GUI thread.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "base/result.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {

// "window `{label}` not found" for a label no open window holds.
base::Result<std::shared_ptr<WebviewWindow::Record>> target_window(const Invoke& call);

// The window's scale factor (1 when it has no screen yet).
int scale_factor_of(const WebviewWindow::Record& window);

// {"width", "height"} and {"x", "y"} in physical pixels.
nlohmann::json physical_size(int width, int height, int scale);
nlohmann::json physical_position(int x, int y, int scale);

}  // namespace tovik::shell
