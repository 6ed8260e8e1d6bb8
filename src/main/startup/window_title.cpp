#include "src/main/startup/window_title.h"

#include <optional>
#include <string_view>

#include "base/env.h"
#include "base/text.h"
#include "shared-signin/src/url/locale.h"

namespace tovik::app {
namespace {

// The variable's value trimmed of white space, or nothing when it is unset,
// not UTF-8 or blank.
std::optional<std::string> trimmed_env(const char* name) {
  auto value = base::env_text(name);
  if (!value) return std::nullopt;
  std::string_view trimmed = base::trim_white_space(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The first non-blank item of LANGUAGE's colon-separated list.
std::optional<std::string> first_language_item() {
  auto language = trimmed_env("LANGUAGE");
  if (!language) return std::nullopt;
  std::string_view rest = *language;
  while (true) {
    std::size_t colon = rest.find(':');
    std::string_view item = base::trim_white_space(rest.substr(0, colon));
    if (!item.empty()) return std::string(item);
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string window_title() {
  std::optional<std::string> locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = trimmed_env(name);
    if (locale) break;
  }
  if (!locale) return kEnglishTitle;
  // The C locale means "no translation", whatever LANGUAGE asks for.
  if (*locale == "C" || *locale == "POSIX" || locale->starts_with("C.")) return kEnglishTitle;

  std::string language = first_language_item().value_or(*locale);
  return signin::is_persian_locale(language) ? kPersianTitle : kEnglishTitle;
}

}  // namespace tovik::app
