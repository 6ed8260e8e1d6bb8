#include "src/main/speech/speech_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tovik::app {
namespace {

TEST(SpeechRequest, RateMapsToTheToolScale) {
  struct Case {
    float rate;
    int expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {1.0f, 0},     {1.5f, 50},   {0.5f, -50},  {0.8f, -20}, {2.0f, 100}, {5.0f, 100}, {inf, 100},
      {0.1f, -90},   {0.0f, -90},  {-3.0f, -90}, {-inf, -90},
      // Halves, rounded away from zero.
      {0.125f, -88}, {1.125f, 13}, {0.875f, -13},
      // In single precision these land exactly on a half; in double they
      // fall just short of it and would round towards zero.
      {1.255f, 26},  {0.105f, -90}, {0.245f, -76},
      // Just short of a half in single precision too.
      {1.005f, 0},   {0.995f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(speech_rate(c.rate), c.expected) << "rate " << c.rate;
  EXPECT_EQ(speech_rate(std::nanf("")), -90) << "NaN is well defined too";
}

TEST(SpeechRequest, LanguagePartEndsAtTheFirstDashOrUnderscore) {
  EXPECT_EQ(language_part("fa-IR"), "fa");
  EXPECT_EQ(language_part("en_US"), "en");
  EXPECT_EQ(language_part("de"), "de");
  EXPECT_EQ(language_part("zh-Hant_TW"), "zh");
  EXPECT_EQ(language_part("pt_BR-x"), "pt");
  EXPECT_EQ(language_part(""), "");
  EXPECT_EQ(language_part("-IR"), "");
  EXPECT_EQ(language_part("_x"), "");
}

TEST(SpeechRequest, ArgumentsPutTheTextAfterTheEndOfOptions) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(speak_arguments(-20, std::string("fa-IR"), "salam"), (Args{"-r", "-20", "-l", "fa", "--", "salam"}));
  EXPECT_EQ(speak_arguments(0, std::nullopt, "-C"), (Args{"-r", "0", "--", "-C"}));
  EXPECT_EQ(speak_arguments(100, std::string(""), " x "), (Args{"-r", "100", "-l", "", "--", " x "}));
}

TEST(SpeechRequest, TextIsCutTo400ScalarValues) {
  EXPECT_EQ(spoken_text(std::string(500, 'a')), std::string(400, 'a'));
  std::string persian;
  for (int i = 0; i < 400; ++i) persian += "\u0633";  // two bytes each
  EXPECT_EQ(spoken_text(persian), persian);
  std::string emoji;
  for (int i = 0; i < 401; ++i) emoji += "\U0001F600";  // four bytes each
  EXPECT_EQ(spoken_text(emoji), emoji.substr(0, 400 * 4));
  EXPECT_EQ(spoken_text(""), "");
}

}  // namespace
}  // namespace tovik::app
