// Small text helpers: Unicode white space and ASCII case.
// Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::base {

// The Unicode White_Space property (U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_unicode_white_space(char32_t c);

// `text` (UTF-8) without White_Space characters at either end. Bytes that are
// not well-formed UTF-8 count as non-space.
std::string_view trim_white_space(std::string_view text);

// True when `text` is empty or holds only White_Space characters.
bool is_blank(std::string_view text);

// ASCII letters lowered; every other byte unchanged.
std::string ascii_lowercase(std::string_view text);

}  // namespace tovik::base
