/*
 * Turns a page's request for another window into shell settings. The label is cleaned in a step of
 * its own, so the caller can first look for a window that already holds it; further_window_options
 * then uses the label as given, without cleaning it again.
 */
#include "src/main/windows/further_window.h"

#include "src/main/windows/init_scripts.h"
#include "src/main/windows/window_size.h"

namespace tovik::app {
namespace {

bool kept_in_label(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string further_window_label(std::optional<std::string_view> label) {
  std::string kept;
  // Bytes outside ASCII never pass, so a multi-byte character drops whole.
  for (char c : label.value_or(kFurtherWindowLabel)) {
    // Counts kept characters, not those read, so dropped ones use up none of the 48: "a b!" gives
    // "ab".
    if (kept.size() == kLongestFurtherWindowLabel) break;
    if (kept_in_label(c)) kept.push_back(c);
  }
  // A label such as "!!" ends up with the same name as no label at all, so both requests mean the
  // same window.
  return kept.empty() ? std::string(kFurtherWindowLabel) : kept;
}

shell::WindowOptions further_window_options(const FurtherWindowRequest& request, std::string label,
                                            std::string_view panel_address) {
  shell::WindowOptions options;
  options.label = std::move(label);
  options.content = shell::WebContent::external(request.address);
  options.title = request.title.value_or(kDefaultWindowTitle);
  options.inner_size = apply_size_rule(kFurtherWindowSizeRule, request.width, request.height);
  options.focused = true;
  options.initialization_script = further_window_script(panel_address);
  return options;
}

}  // namespace tovik::app
