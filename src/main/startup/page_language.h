// The page language code handed to the splash and main pages, which decide
// from it themselves: the first of LC_ALL, LC_MESSAGES, LANG whose language
// part (cut at the first "_", ".", "-" or "@", lower-cased) is exactly two
// bytes long; else empty. Reads the environment at each call. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::app {

std::string page_language_code();

// The rule for one value: its language part lower-cased when it is exactly
// two bytes long, else empty. `value` must be well-formed UTF-8.
std::string language_code_of(std::string_view value);

}  // namespace tovik::app
