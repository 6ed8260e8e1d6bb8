// The settings of a further window that a page opens with tovik_open_window:
// its label, title, size and initialisation script (further_window_script in
// init_scripts.h). Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window-shell/shell.h"

namespace tovik::app {

inline constexpr char kFurtherWindowLabel[] = "tovik-game";
inline constexpr char kDefaultWindowTitle[] = "تویک";
inline constexpr std::size_t kLongestFurtherWindowLabel = 48;

// Keeps the ASCII letters, digits, "_" and "-" of `label` in their order, at
// most 48 of them; kFurtherWindowLabel when none is left or none was given.
std::string further_window_label(std::optional<std::string_view> label);

// What the page asked for, after the address check.
struct FurtherWindowRequest {
  shell::Url address;
  std::optional<double> width, height;
  std::optional<std::string> title;
};

// Label, address, title (kDefaultWindowTitle only when none is given; an empty
// one is kept), inner size by kFurtherWindowSizeRule, focused, and the script
// above; the shell's defaults for everything else.
shell::WindowOptions further_window_options(const FurtherWindowRequest& request, std::string label,
                                            std::string_view panel_address);

}  // namespace tovik::app
