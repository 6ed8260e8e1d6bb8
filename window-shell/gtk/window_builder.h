// Builds a window with its single web view from the window-builder options.
// GUI thread.
#pragma once

#include <memory>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::shell {

base::Result<WebviewWindow> build_window(const std::shared_ptr<AppHandle::Core>& app, WindowOptions options);

}  // namespace tovik::shell
