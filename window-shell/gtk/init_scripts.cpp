/*
 * Builds a new script list for one web view from copies of the context's, the shell's and the
 * window's scripts.
 */
#include "window-shell/gtk/init_scripts.h"

#include "window-shell/core/page_api.h"

namespace tovik::shell {

std::vector<std::string> initialization_scripts(const AppContext& context, std::string_view ipc_key,
                                                const std::optional<std::string>& window_script) {
  std::vector<std::string> scripts;
  if (context.config.expose_global_api && context.global_scripts) {
    scripts.insert(scripts.end(), context.global_scripts->begin(), context.global_scripts->end());
  }
  // Added whatever the config says, and ahead of the window's script, which can therefore use it.
  scripts.push_back(internals_script(ipc_key));
  if (window_script) scripts.push_back(*window_script);
  return scripts;
}

}  // namespace tovik::shell
