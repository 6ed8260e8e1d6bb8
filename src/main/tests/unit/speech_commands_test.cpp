// The speech commands against the fake spd-say: what the tool is run with,
// when it is run at all, and what the page is answered.
#include "src/main/speech/speech_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/os_error.h"
#include "src/main/tests/unit/speech_fake_tool.h"

namespace tovik::app {
namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// Only the payload varies between tests; the null window, app and resolver handles are enough for
// the steps run here.
shell::Invoke speak_call(json payload) {
  return shell::Invoke{"tts_speak",          std::move(payload),        shell::WebviewWindow(nullptr), "main",
                       shell::AppHandle(nullptr), shell::Resolver(nullptr), {}};
}

// What tts_speak's steps answer for one call.
shell::CommandAnswer speak_now(const shell::Invoke& call) {
  // Reading comes first and its error is passed on unchanged, so a call with bad arguments never
  // reaches speak() and runs no tool.
  auto request = read_speak_request(call);
  if (!request) return base::err(request.error());
  return speak(*request);
}

// gtest builds a new fixture for each test, so each one starts with its own folder, an empty log
// and no spd-say until it calls install() or install_broken().
class SpeechCommands : public ::testing::Test {
 protected:
  testing::FakeSpeechTool tool;
};

std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

TEST_F(SpeechCommands, SpeakCancelsThenSpeaksWithTheMappedArguments) {
  tool.install();
  // One hundred characters over the limit, so only the first 400 may reach the tool.
  const std::string long_text = std::string(500, 'x');
  // Exactly at the limit in characters but twice over it in bytes; a cut that counted bytes would
  // lose half of the text.
  const std::string persian = repeat("\u0633", 400);  // 400 scalar values, 800 bytes
  struct Case {
    const char* name;
    json payload;
    Args expected;
  };
  // The expected rate is (rate - 1) * 100, rounded with halves away from zero and held between -90
  // and 100. So 0.125 gives -87.5 and then -88, 0 gives -100 and is raised to -90, and 5 gives 400
  // and is lowered to 100. An absent or null rate counts as normal speed, 0. An empty lang still
  // produces -l with an empty value, while a null one leaves the option out.
  const Case cases[] = {
      {"worked example", {{"text", "salam"}, {"lang", "fa-IR"}, {"rate", 0.8}}, {"-r", "-20", "-l", "fa", "--", "salam"}},
      {"rate absent", {{"text", "a"}}, {"-r", "0", "--", "a"}},
      {"rate null", {{"text", "a"}, {"rate", nullptr}}, {"-r", "0", "--", "a"}},
      {"rate 0", {{"text", "a"}, {"rate", 0}}, {"-r", "-90", "--", "a"}},
      {"rate 0.125", {{"text", "a"}, {"rate", 0.125}}, {"-r", "-88", "--", "a"}},
      {"rate 1.5", {{"text", "a"}, {"rate", 1.5}}, {"-r", "50", "--", "a"}},
      {"integer rate 5", {{"text", "a"}, {"rate", 5}}, {"-r", "100", "--", "a"}},
      {"lang en_US", {{"text", "a"}, {"lang", "en_US"}}, {"-r", "0", "-l", "en", "--", "a"}},
      {"lang empty", {{"text", "a"}, {"lang", ""}}, {"-r", "0", "-l", "", "--", "a"}},
      {"lang null", {{"text", "a"}, {"lang", nullptr}}, {"-r", "0", "--", "a"}},
      {"text like options", {{"text", "-C --help"}}, {"-r", "0", "--", "-C --help"}},
      {"text not trimmed", {{"text", "  hi\n"}}, {"-r", "0", "--", "  hi\n"}},
      {"500 characters", {{"text", long_text}}, {"-r", "0", "--", long_text.substr(0, 400)}},
      {"400 two-byte characters", {{"text", persian}}, {"-r", "0", "--", persian}},
      {"extra keys", {{"text", "a"}, {"voice", 3}}, {"-r", "0", "--", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The indexes below count from the start of the log, so each row needs an empty one. The row
    // before has waited for both of its records, so no late line from it can land here.
    tool.clear_log();
    auto result = speak_now(speak_call(c.payload));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, json(nullptr));
    // The cancel was waited for, so it is recorded by now.
    auto before = tool.calls();
    // At least one rather than exactly one: the speaking run is already started and may have
    // logged by now.
    ASSERT_GE(before.size(), 1u);
    EXPECT_EQ(before[0]["args"], json(Args{"-C"}));
    auto calls = tool.wait_for_calls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1]["args"], json(c.expected));
  }
}

TEST_F(SpeechCommands, CancelInheritsTheStreamsAndSpeechGetsTheNullDevice) {
  tool.install();
  ASSERT_TRUE(speak_now(speak_call({{"text", "a"}})));
  auto calls = tool.wait_for_calls(2);
  ASSERT_EQ(calls.size(), 2u);
  for (const char* stream : {"stdin", "stdout", "stderr"}) {
    // Turns the stream's name into its descriptor number, so that the record can be compared with
    // what this test process itself has there.
    int fd = std::string(stream) == "stdin" ? 0 : std::string(stream) == "stdout" ? 1 : 2;
    EXPECT_EQ(calls[0][stream], testing::own_stream(fd)) << "cancel " << stream;
  }
  // Standard input is inherited by the speaking run too; only its two outputs go to the null
  // device.
  EXPECT_EQ(calls[1]["stdin"], testing::own_stream(0));
  EXPECT_EQ(calls[1]["stdout"], "/dev/null");
  EXPECT_EQ(calls[1]["stderr"], "/dev/null");
}

TEST_F(SpeechCommands, BlankTextRunsNothingButTheProbe) {
  tool.install();
  // The cut to 400 characters comes before the check for blank text. The x is character 401, so
  // only spaces are left and nothing is spoken.
  const std::string blank_after_cut = std::string(400, ' ') + "x";
  // The ideographic space and the no-break space count as blank, just like the ASCII ones.
  for (const std::string& text : {std::string(), std::string(" \n\t\r "), std::string("\u3000\u00a0"), blank_after_cut}) {
    auto result = speak_now(speak_call({{"text", text}}));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, json(nullptr));
  }
  // Not even a cancel is recorded, so a blank request does not interrupt earlier speech. The probe
  // leaves no trace because only the fake spd-say writes to this log.
  EXPECT_TRUE(tool.calls().empty());
}

TEST_F(SpeechCommands, WithoutTheToolSpeakFailsAndStopAnswersNull) {
  // The empty text fails as well, which shows that the probe comes before the check for blank
  // text.
  for (const char* text : {"", "hello"}) {
    auto result = speak_now(speak_call({{"text", text}}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "no tts backend");
  }
  auto stopped = stop_speech();
  ASSERT_TRUE(stopped);
  EXPECT_EQ(*stopped, json(nullptr));
  EXPECT_TRUE(tool.calls().empty());
}

TEST_F(SpeechCommands, SpeakAndStopProbeOnEveryCall) {
  tool.install();
  ASSERT_TRUE(speak_now(speak_call({{"text", "one"}})));
  // The speaking run is not waited for by speak(), so its record must be in before uninstall()
  // removes the tool; otherwise the counts below would depend on timing.
  tool.wait_for_calls(2);
  tool.uninstall();
  auto refused = speak_now(speak_call({{"text", "two"}}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "no tts backend");
  ASSERT_TRUE(stop_speech());
  // Still the two records of the first call: neither the refused speech nor the stop without a
  // tool ran anything.
  EXPECT_EQ(tool.calls().size(), 2u);
  tool.install();
  ASSERT_TRUE(stop_speech());
  // Read without waiting, since the cancel has finished by the time stop_speech() returns.
  auto calls = tool.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2]["args"], json(Args{"-C"}));
  EXPECT_EQ(calls[2]["stdout"], testing::own_stream(1));
}

// The tool is installed on purpose: an empty log then proves that the arguments were refused, not
// that there was nothing to run.
TEST_F(SpeechCommands, ArgumentErrorsRunNothing) {
  tool.install();
  struct Case {
    json payload;
    std::string error;
  };
  // Only text is required. The other two may be left out, but a value of the wrong type is refused
  // rather than converted, as with the string "1.5" for rate.
  const Case cases[] = {
      {json::object(), "invalid args `text` for command `tts_speak`: command tts_speak missing required key text"},
      {{{"lang", "fa"}}, "invalid args `text` for command `tts_speak`: command tts_speak missing required key text"},
      {{{"text", 5}}, "invalid args `text` for command `tts_speak`: invalid type: integer `5`, expected a string"},
      {{{"text", "a"}, {"lang", 1}}, "invalid args `lang` for command `tts_speak`: invalid type: integer `1`, expected a string"},
      {{{"text", "a"}, {"rate", "1.5"}},
       "invalid args `rate` for command `tts_speak`: invalid type: string \"1.5\", expected f32"},
  };
  for (const Case& c : cases) {
    auto result = speak_now(speak_call(c.payload));
    ASSERT_FALSE(result) << c.payload.dump();
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_TRUE(tool.calls().empty());
}

TEST_F(SpeechCommands, FailingCancelIsIgnored) {
  tool.install();
  // The fixture has already cleared this variable. This object is destroyed before the fixture's
  // own, so the two sets of saved values are put back in the right order.
  testing::ScopedEnv failing({}, {{"TOVIK_FAKE_SPD_SAY_EXIT", "3"}});
  ASSERT_TRUE(stop_speech());
  auto result = speak_now(speak_call({{"text", "still spoken"}}));
  ASSERT_TRUE(result) << result.error();
  // The three records are the cancel from stop_speech(), the cancel from speak() and the speech,
  // which ran although the cancel before it failed.
  auto calls = tool.wait_for_calls(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2]["args"], json(Args{"-r", "0", "--", "still spoken"}));
}

// The probe succeeds here because the file exists and has execute permission. Starting it fails,
// since its content is no format the system can run, and that gives ENOEXEC.
TEST_F(SpeechCommands, ToolThatCannotStartGivesTheSystemsText) {
  tool.install_broken();
  auto result = speak_now(speak_call({{"text", "hello"}}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), base::os_error_text(ENOEXEC));
  // The cancel could not start either; that is ignored.
  EXPECT_TRUE(stop_speech());
}

}  // namespace
}  // namespace tovik::app
