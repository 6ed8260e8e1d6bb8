// Starting an installed program of the family from the catalogue page: only a
// path that names the family ("tovik", or "تویک" in Persian, anywhere in it
// and in any letter case) and that exists is started, with no arguments, and
// not waited for. Any thread (the page command runs on the GUI thread).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tovik::app {

// `path` without the double quotes at its two ends (any number of them);
// nothing else is trimmed.
std::string_view without_outer_quotes(std::string_view path);

// Whether the text, lower-cased by the full Unicode case mapping, holds the
// family's word in Latin or Persian letters.
bool names_family(std::string_view text);

// null once the program has started; "not a Tovik program", "not installed"
// or the system's text of a failed start otherwise.
base::Result<nlohmann::json> sornik_launch(std::string_view path);

}  // namespace tovik::app
