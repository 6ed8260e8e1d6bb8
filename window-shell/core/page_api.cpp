#include "window-shell/core/page_api.h"

#include <cassert>

#include "window-shell/context.h"

namespace tovik::shell {
namespace {
#include "window-shell/page_api_scripts.inc"

constexpr std::string_view k_key_placeholder = "@@TOVIK_IPC_KEY@@";
}  // namespace

const std::string& page_api_script() {
  static const std::string script(k_global_api, sizeof(k_global_api) - 1);
  return script;
}

std::string internals_script(std::string_view key) {
  std::string script(k_internals, sizeof(k_internals) - 1);
  auto at = script.find(k_key_placeholder);
  assert(at != std::string::npos);
  script.replace(at, k_key_placeholder.size(), key);
  return script;
}

}  // namespace tovik::shell
