#include "window-shell/core/page_api.h"

#include <cassert>

#include "window-shell/context.h"

namespace tovik::shell {
namespace {
#include "window-shell/page_api_scripts.inc"

constexpr std::string_view kKeyPlaceholder = "@@TOVIK_IPC_KEY@@";
}  // namespace

const std::string& page_api_script() {
  static const std::string script(kGlobalApi, sizeof(kGlobalApi) - 1);
  return script;
}

std::string internals_script(std::string_view key) {
  std::string script(kInternals, sizeof(kInternals) - 1);
  auto at = script.find(kKeyPlaceholder);
  assert(at != std::string::npos);
  script.replace(at, kKeyPlaceholder.size(), key);
  return script;
}

}  // namespace tovik::shell
