/*
 * Runs the external speech program as a child process. find_spd_say() gives the name that the
 * other two take as their tool; the probe and the cancel are waited for, while speaking is
 * detached.
 */
#include "src/main/speech/speech_tool.h"

#include <utility>

#include "base/process.h"

namespace tovik::app {

namespace {
constexpr const char* kSpeechTool = "spd-say";
}  // namespace

std::optional<std::string> find_spd_say() {
  base::Command which{.program = "which", .args = {kSpeechTool}};
  which.out = base::Stdio::Null;
  which.err = base::Stdio::Null;
  auto status = base::run_and_wait(which);
  if (!status || !status->success()) return std::nullopt;
  // This is the bare name, not a path, because what "which" prints is discarded.
  return std::string(kSpeechTool);
}

void cancel_speech(const std::string& tool) {
  // A cancel that fails leaves nothing worse than speech that goes on.
  (void)base::run_and_wait(base::Command{.program = tool, .args = {"-C"}});
}

base::Status start_speaking(const std::string& tool, std::vector<std::string> args) {
  base::Command speak{.program = tool, .args = std::move(args)};
  speak.out = base::Stdio::Null;
  speak.err = base::Stdio::Null;
  return base::spawn_detached(speak);
}

}  // namespace tovik::app
