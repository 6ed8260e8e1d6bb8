// tts_available keeps its first answer for the life of the process (this
// test program's, so it runs alone in its own executable); speak does not.
#include <gtest/gtest.h>

#include "src/main/speech_commands.h"
#include "src/main/tests/unit/speech_fake_tool.h"

namespace tovik::app {
namespace {

using nlohmann::json;

TEST(SpeechAvailable, FirstAnswerIsKeptWhileSpeakProbesAgain) {
  testing::FakeSpeechTool tool;
  auto first = tts_available_result();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, json(false));

  tool.install();
  auto second = tts_available_result();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, json(false)) << "a tool installed later does not change the answer";

  shell::Invoke call{"tts_speak", json{{"text", "now there is a tool"}}, shell::WebviewWindow(nullptr), "main",
                     shell::AppHandle(nullptr), shell::Resolver(nullptr), {}};
  auto spoken = tts_speak_result(call);
  ASSERT_TRUE(spoken) << spoken.error();
  EXPECT_EQ(tool.wait_for_calls(2).size(), 2u);
  EXPECT_EQ(*tts_available_result(), json(false));
}

}  // namespace
}  // namespace tovik::app
