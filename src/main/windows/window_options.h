// The builder options of the program's two windows. Pure; any thread.
#pragma once

#include <string>

#include "window-shell/shell.h"

namespace tovik::app {

// "splash": the app page splash.html, 640 x 400, black, frameless, fixed
// size, kept above, centred, no taskbar entry.
shell::WindowOptions splash_window_options(std::string title, std::string script);

// "main": 1280 x 800 (at least 480 x 360), maximized, hidden until the splash
// watchdog or a gate command shows it, drag-and-drop handling off.
shell::WindowOptions main_window_options(std::string title, shell::WebContent content, std::string script);

}  // namespace tovik::app
