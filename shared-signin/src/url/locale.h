// Whether a locale string names Persian. Pure; any thread.
#pragma once

#include <string_view>

namespace tovik::signin {

// True when the language part (trimmed, cut at the first "-", ".", "_" or "@",
// ASCII lower-cased) is "fa", "fas", "per", "pes" or "prs".
bool is_persian_locale(std::string_view locale);

}  // namespace tovik::signin
