// The size rule of windows that pages size: a width and a height the page
// may leave out, filled in and held within bounds. Pure; any thread.
#pragma once

#include <optional>

#include "window-shell/shell.h"

namespace tovik::app {

struct SizeRule {
  shell::LogicalSize fallback;  // for a width or height the page left out
  shell::LogicalSize least;
  shell::LogicalSize most;
};

// tovik_window_ctl "size".
inline constexpr SizeRule kWindowCtlSizeRule{{1280, 800}, {320, 240}, {7680, 4320}};
// A further window of tovik_open_window.
inline constexpr SizeRule kFurtherWindowSizeRule{{1280, 800}, {480, 360}, {7680, 4320}};

// Each side: the given value or the fallback, raised to the least value and
// then lowered to the most, in logical pixels.
shell::LogicalSize apply_size_rule(const SizeRule& rule, std::optional<double> width, std::optional<double> height);

}  // namespace tovik::app
