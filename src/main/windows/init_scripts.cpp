/*
 * Builds each window's script from assignments to page globals. Every value passes through
 * quote_script_string, which also supplies the surrounding quotes, so none are written here.
 */
#include "src/main/windows/init_scripts.h"

#include "src/main/windows/injected_page_scripts.h"
#include "src/main/windows/script_quote.h"

namespace tovik::app {
namespace {

std::string panel_url_line(std::string_view address) {
  return "window.__TV_PANEL_URL=" + quote_script_string(address) + ";\n";
}

}  // namespace

std::string splash_script(std::string_view language_code) {
  return "window.__TV_LANG=" + quote_script_string(language_code) + ";";
}

std::string main_script(std::string_view start_url, std::string_view language_code) {
  // The globals come first so that the injected scripts, which run after them in the same text,
  // find them already set.
  std::string script = panel_url_line(start_url) +
                       "window.__TV_BOOT_LANG=" + quote_script_string(language_code) + ";\n";
  script += injected_page_scripts();
  return script;
}

std::string further_window_script(std::string_view panel_address) {
  std::string script = panel_url_line(panel_address);
  script += injected_page_scripts();
  return script;
}

}  // namespace tovik::app
