/*
 * Compares just the language part of a locale with a fixed list of codes.
 */
#include "shared-signin/src/url/locale.h"

#include <string>

#include "base/text.h"

namespace tovik::signin {

bool is_persian_locale(std::string_view locale) {
  const std::string_view trimmed = base::trim_white_space(locale);
  if (trimmed.empty()) return false;
  // "fa_IR.UTF-8" is cut to "fa"; without a separator, npos makes substr keep the whole text.
  const std::string language = base::ascii_lowercase(trimmed.substr(0, trimmed.find_first_of("-._@")));
  return language == "fa" || language == "fas" || language == "per" || language == "pes" ||
         language == "prs";
}

}  // namespace tovik::signin
