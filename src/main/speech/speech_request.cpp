#include "src/main/speech/speech_request.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"

namespace tovik::app {

std::string_view spoken_text(std::string_view text) { return base::utf8_prefix(text, kLongestSpokenText); }

int speech_rate(float rate) {
  // Written as comparisons so that NaN (which JSON cannot carry, but a float
  // can hold) lands on the lower bound instead of reaching the conversion.
  float clamped = rate;
  if (!(clamped >= 0.1f)) clamped = 0.1f;
  if (clamped > 2.0f) clamped = 2.0f;
  // Kept in float on purpose: 0.8 must give -20, as the float 0.8 does.
  const float scaled = (clamped - 1.0f) * 100.0f;
  const long rounded = std::lround(scaled);  // half away from zero
  return static_cast<int>(std::clamp(rounded, -100L, 100L));
}

std::string_view language_part(std::string_view tag) { return tag.substr(0, tag.find_first_of("-_")); }

std::vector<std::string> speak_arguments(int rate, const std::optional<std::string>& lang, std::string_view text) {
  std::vector<std::string> args{"-r", std::to_string(rate)};
  if (lang) {
    args.emplace_back("-l");
    args.emplace_back(language_part(*lang));
  }
  args.emplace_back("--");
  args.emplace_back(text);
  return args;
}

}  // namespace tovik::app
