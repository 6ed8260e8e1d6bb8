/*
 * Tries the locale variables in order and reduces each to a language code, until one gives a
 * result.
 */
#include "src/main/startup/page_language.h"

#include <glib.h>

#include <memory>

#include "base/env.h"

namespace tovik::app {

std::string language_code_of(std::string_view value) {
  // Without a separator the whole value is kept: "fa_IR.UTF-8" gives "fa", while "C" stays one
  // byte long and is refused below.
  std::string_view part = value.substr(0, value.find_first_of("_.-@"));
  // Unicode lower-casing, as the locale value may hold any letters.
  std::unique_ptr<gchar, decltype(&g_free)> lowered(
      g_utf8_strdown(part.data(), static_cast<gssize>(part.size())), &g_free);
  std::string code = lowered ? std::string(lowered.get()) : std::string();
  return code.size() == 2 ? code : std::string();
}

std::string page_language_code() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = base::env_text(name);
    if (!value) continue;
    std::string code = language_code_of(*value);
    // A set but unusable value does not end the search: LC_ALL=C with LANG=fa_IR gives "fa".
    if (!code.empty()) return code;
  }
  return {};
}

}  // namespace tovik::app
