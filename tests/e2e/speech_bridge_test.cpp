// Native speech through the real program: a panel page (and inner frames on
// other origins) post the family's speech messages to the desktop bridge,
// the fake spd-say records how the shell runs it. Without a speech tool the
// bridge stays silent, and the panel keeps its own web speech.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/env.h"
#include "base/process.h"
#include "settings/build_settings.h"
#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/page_calls.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Args = std::vector<std::string>;

constexpr auto kWait = 40s;

// What the panel page reported: after its ping ("probe") and at its end
// ("done"); a null body when the report did not come.
struct PanelReports {
  json probe;
  json done;
};

class SpeechBridge : public E2eTest {
 protected:
  // Starts the program in `session` on the panel page with `plan` (see
  // speech.html) and waits for the page's two reports.
  PanelReports run_panel(const Session& session, const json& plan, EnvChanges env) {
    const std::string run = unique_text("speech");
    service().script("/app/speech-plan", fake::Reply::json(200, plan), fake::param_is("run", run));
    if (!start(session, {.args = {page_url("speech", "run=" + run)}, .env = std::move(env)})) return {};
    return {wait_report(run, "probe"), wait_report(run, "done")};
  }

 private:
  json wait_report(const std::string& run, const std::string& event) {
    auto match = [&](const fake::Report& r) {
      return page_report("speech", "run=" + run)(r) && r.body.value("event", "") == event;
    };
    auto found = service().wait_for_reports(match, 1, kWait);
    return found.empty() ? json() : found.front().body;
  }
};

// Calls the fake spd-say recorded, oldest first.
std::vector<json> recorded_calls(const std::filesystem::path& log) {
  std::vector<json> out;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
  return out;
}

bool is_cancel(const json& call) { return call["args"] == json(Args{"-C"}); }

std::vector<json> speaking_calls(const std::vector<json>& calls) {
  std::vector<json> out;
  for (const json& c : calls)
    if (!is_cancel(c)) out.push_back(c);
  return out;
}

// The fake speech tool first on PATH, recording into the session's folder.
EnvChanges with_fake_tool(const Session& session) {
  const std::string path = std::string(TOVIK_SOURCE_DIR) + "/tests/bin:" + base::env_bytes("PATH").value_or("/usr/bin:/bin");
  return {{"TOVIK_SHARED_SIGNIN", "0"},
          {"PATH", path},
          {"TOVIK_FAKE_SPD_SAY_LOG", (session.root() / "spd-say.log").string()},
          {"TOVIK_FAKE_SPD_SAY_EXIT", {}}};
}

// A PATH that holds "which" and nothing else: no speech tool, installed or
// fake.
std::string path_without_speech_tool(const Session& session) {
  const auto dir = session.root() / "bin-without-speech";
  std::filesystem::create_directories(dir);
  if (auto which = base::find_on_path("which")) std::filesystem::create_symlink(*which, dir / "which");
  return dir.string();
}

std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SpeechBridge, PanelAndTrustedFrameAreSpokenLookAlikeIsIgnored) {
  auto* session = new_session("speech");
  ASSERT_TRUE(session);
  const std::string own = service_base();
  const std::string globe = "https://" + std::string(settings::globe_host);
  const std::string look_alike = "https://evil" + std::string(settings::service_domain);

  // The block run once more in the same document must install nothing more:
  // a second listener would answer the ping twice and speak every text twice.
  std::string block = read_source("page-scripts/desktop_bridge.js");
  const std::string placeholder = "\"@@TOVIK_SERVICE_DOMAIN@@\"";
  block.replace(block.find(placeholder), placeholder.size(), json(std::string(settings::service_domain)).dump());
  service().script("/app/speech-bridge-block.js",
                   fake::Reply{.status = 200, .body = block, .content_type = "text/javascript"});

  std::string persian;
  for (int i = 0; i < 450; ++i) persian += "\u0633";
  std::string persian_400;
  for (int i = 0; i < 400; ++i) persian_400 += "\u0633";
  const json plan = {
      {"rerun", true},
      {"frames", {globe, look_alike}},
      {"messages",
       {
           {{"type", "tovik.tts.speak"}, {"text", "salam"}, {"lang", "fa-IR"}, {"rate", 0.8}},
           {{"type", "tovik.tts.speak"}, {"text", "-C looks like an option"}},
           {{"type", "tovik.tts.speak"}, {"text", "  hello  "}, {"lang", "en_US"}, {"rate", 2}},
           {{"type", "tovik.tts.speak"}, {"text", " \n "}},
           {{"type", "tovik.tts.speak"}, {"text", persian}, {"lang", ""}, {"rate", 0.125}},
           {{"type", "tovik.tts.speak"}, {"text", std::string(399, 'x') + "\U0001F600" + "tail"}, {"rate", 7}},
           {{"type", "tovik.tts.stop"}},
       }},
  };
  const PanelReports panel = run_panel(*session, plan, with_fake_tool(*session));
  ASSERT_TRUE(panel.probe.is_object()) << "no probe report";
  EXPECT_EQ(panel.probe["rerun"], true) << "the block was not loaded a second time";
  EXPECT_EQ(panel.probe["desktop"], true);
  EXPECT_EQ(panel.probe["installed"], true);
  EXPECT_EQ(panel.probe["available"], true);
  EXPECT_EQ(panel.probe["pongs"], 1);
  ASSERT_TRUE(panel.done.is_object()) << "the panel did not finish";
  EXPECT_EQ(panel.done["pongs"], 1);

  // The frames: only the trusted one got a pong, sent to its own window; no
  // frame has the bridge.
  auto frames = service().wait_for_reports(page_report("speech-frame"), 2, kWait);
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& frame : frames) {
    const std::string name = frame.body.value("name", "");
    EXPECT_EQ(frame.body["desktop"], false) << name;
    if (frame.host == settings::globe_host) {
      EXPECT_EQ(frame.body["pong"], own) << name;
    } else {
      EXPECT_EQ(frame.host, "evil" + std::string(settings::service_domain));
      EXPECT_EQ(frame.body["pong"], nullptr) << name;
    }
  }

  // Every cancel is waited for before the next text starts, so once the last
  // text's record is there, all cancels are; the speaking runs are not
  // waited for and may still be writing theirs.
  const std::vector<Args> expected_speech = {
      {"-r", "-20", "-l", "fa", "--", "salam"},
      {"-r", "0", "-l", "fa", "--", "-C looks like an option"},
      {"-r", "100", "-l", "en", "--", "hello"},
      {"-r", "-88", "-l", "", "--", persian_400},
      {"-r", "0", "-l", "fa", "--", std::string(399, 'x')},
      {"-r", "50", "-l", "de", "--", "from " + std::string(settings::globe_host)},
      {"-r", "0", "-l", "en", "--", "after the frames"},
  };
  const auto log = session->root() / "spd-say.log";
  std::vector<json> calls;
  for (int i = 0; i < 400; ++i) {
    calls = recorded_calls(log);
    if (speaking_calls(calls).size() >= expected_speech.size()) break;
    std::this_thread::sleep_for(100ms);
  }
  std::size_t cancels = 0;
  for (const json& c : calls) cancels += is_cancel(c) ? 1 : 0;
  EXPECT_EQ(cancels, expected_speech.size() + 1) << "one per text and one for the stop";

  std::vector<Args> spoken;
  for (const json& c : speaking_calls(calls)) {
    spoken.push_back(c["args"].get<Args>());
    EXPECT_EQ(c["stdout"], "/dev/null");
    EXPECT_EQ(c["stderr"], "/dev/null");
  }
  std::vector<Args> want = expected_speech;
  std::sort(spoken.begin(), spoken.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(spoken, want);
}

TEST_F(SpeechBridge, WithoutASpeechToolThePingGoesUnanswered) {
  auto* session = new_session("no-speech");
  ASSERT_TRUE(session);
  const json plan = {{"messages", {{{"type", "tovik.tts.speak"}, {"text", "unheard"}}, {{"type", "tovik.tts.ping"}}}}};
  const PanelReports panel =
      run_panel(*session, plan, {{"TOVIK_SHARED_SIGNIN", "0"}, {"PATH", path_without_speech_tool(*session)}});
  ASSERT_TRUE(panel.probe.is_object()) << "no probe report";
  EXPECT_EQ(panel.probe["available"], false);
  EXPECT_EQ(panel.probe["desktop"], true);
  EXPECT_EQ(panel.probe["pongs"], 0);
  ASSERT_TRUE(panel.done.is_object()) << "the panel did not finish";
  EXPECT_EQ(panel.done["pongs"], 0);
}

// Only where Speech Dispatcher is really installed: the real tool runs and
// the commands answer. What it says is not checked.
TEST_F(SpeechBridge, RealSpeechDispatcherAnswers) {
  auto real = base::find_on_path("spd-say");
  if (!real || real->find("/tests/bin/") != std::string::npos) GTEST_SKIP() << "Speech Dispatcher is not installed";
  auto* session = new_session("real-speech");
  ASSERT_TRUE(session);
  const json plan = {{"calls", json::array({call("tts_available"),
                                            call("tts_speak", {{"text", "Tovik"}, {"lang", "en-US"}}),
                                            call("tts_stop")})}};
  const PanelReports panel = run_panel(*session, plan, {{"TOVIK_SHARED_SIGNIN", "0"}});
  ASSERT_TRUE(panel.done.is_object()) << "the panel did not finish";
  EXPECT_EQ(panel.done["results"], json::array({ok(true), ok(nullptr), ok(nullptr)}));
}

}  // namespace
}  // namespace tovik::e2e
