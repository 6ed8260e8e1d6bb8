// What tts_speak hands the speech tool: the text cut to length, the rate
// mapped to the tool's scale and the language part of a language tag, put
// into the tool's argument vector. Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::app {

// Longest text passed to the tool, in Unicode scalar values.
inline constexpr std::size_t kLongestSpokenText = 400;

// The first kLongestSpokenText scalar values of `text` (well-formed UTF-8).
std::string_view spoken_text(std::string_view text);

// The page's rate (1.0 normal) on the tool's scale: clamped to 0.1..2.0,
// (rate - 1) * 100 in single precision, rounded half away from zero, clamped
// to -100..100. 1.0 -> 0, 0.5 -> -50, 0.125 -> -88, 5 -> 100, 0 -> -90.
int speech_rate(float rate);

// The language of a tag: its text up to the first "-" or "_" ("fa-IR" -> "fa",
// "en_US" -> "en", "de" -> "de", "" -> "").
std::string_view language_part(std::string_view tag);

// "-r" N, then "-l" and the language part when `lang` is given, then the
// end-of-options marker and `text`, so that no text is taken as an option.
std::vector<std::string> speak_arguments(int rate, const std::optional<std::string>& lang, std::string_view text);

}  // namespace tovik::app
