// The speech page commands: the desktop's native speech through the speech
// tool (speech_tool.h), for the injected desktop bridge. All three are
// synchronous: GUI thread only, and they block it while the short runs of the
// tool (the probe, the cancel) last; the speaking itself is not waited for.
#pragma once

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::app {

// What the commands answer, before it is sent (also what the tests check).
// tts_available: whether the probe found the tool; the first answer is kept
// for the life of the process, so a tool installed or removed later does not
// change it.
base::Result<nlohmann::json> tts_available_result();
// tts_stop: cancels all speech when the tool is there (probed on every call);
// always null.
base::Result<nlohmann::json> tts_stop_result();
// tts_speak (`text` required, `lang` optional, `rate` optional, 1.0 when
// absent): probes on every call ("no tts backend" without the tool), cuts the
// text to 400 scalar values, answers null without running anything for a
// blank text, else cancels what is being said and starts saying the text.
// Fails with the invalid-args texts, "no tts backend", or the operating
// system's text when the tool cannot be started.
base::Result<nlohmann::json> tts_speak_result(const shell::Invoke& call);

// The page commands (rows of the command table).
void tts_available(shell::Invoke&& call);
void tts_stop(shell::Invoke&& call);
void tts_speak(shell::Invoke&& call);

}  // namespace tovik::app
