// tts_available keeps its first answer for the life of the app; speak does
// not.
#include <gtest/gtest.h>

#include "src/main/speech/speech_availability.h"
#include "src/main/speech/speech_commands.h"
#include "src/main/tests/unit/speech_fake_tool.h"

namespace tovik::app {
namespace {

using nlohmann::json;

TEST(SpeechAvailable, FirstAnswerIsKeptWhileSpeakProbesAgain) {
  // Declared first, because its constructor swaps PATH for a folder without spd-say, and the first
  // probe must not find a real one.
  testing::FakeSpeechTool tool;
  SpeechAvailability availability;
  // This call fixes the answer at false. It has to come before install(), or there would be no
  // outdated answer to keep.
  EXPECT_FALSE(availability.available());

  tool.install();
  EXPECT_FALSE(availability.available()) << "a tool installed later does not change the answer";

  shell::Invoke call{"tts_speak", json{{"text", "now there is a tool"}}, shell::WebviewWindow(nullptr), "main",
                     shell::AppHandle(nullptr), shell::Resolver(nullptr), {}};
  auto request = read_speak_request(call);
  ASSERT_TRUE(request) << request.error();
  auto spoken = speak(*request);
  ASSERT_TRUE(spoken) << spoken.error();
  // The cancel and the speech are both recorded, so speak() found the tool while the kept answer
  // is still false.
  EXPECT_EQ(tool.wait_for_calls(2).size(), 2u);
  EXPECT_FALSE(availability.available());
  EXPECT_TRUE(SpeechAvailability().available()) << "a new app probes afresh";
}

}  // namespace
}  // namespace tovik::app
