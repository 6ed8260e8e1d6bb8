// UTF-8 validation, lossy conversion and scalar-value helpers.
// Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::base {

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates, nothing
// above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD, one replacement
// per maximal ill-formed subpart (the WHATWG "decode" rule).
std::string utf8_lossy(std::string_view bytes);

// The scalar values of well-formed UTF-8 text. Ill-formed input is decoded
// lossily first.
std::u32string decode_utf8(std::string_view text);

// Appends the UTF-8 form of `c` (a scalar value) to `out`.
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(std::u32string_view text);

// The leading part of well-formed UTF-8 `text` that holds at most `n` scalar
// values; the whole text when it is shorter.
std::string_view utf8_prefix(std::string_view text, std::size_t n);

// How many UTF-16 code units well-formed UTF-8 `text` takes: one per scalar
// value, two for those above U+FFFF.
std::size_t utf16_length(std::string_view text);

}  // namespace tovik::base
