// The speech page commands: the desktop's native speech through the speech
// tool (speech_tool.h), for the injected desktop bridge. All three are
// synchronous: GUI thread only, and they block it while the short runs of the
// tool (the probe, the cancel) last; the speaking itself is not waited for.
#pragma once

#include "window-shell/command_table.h"

namespace tovik::app {

// tts_available: whether the probe found the tool; the first answer is kept
// in the app's SpeechAvailability (speech_availability.h).
shell::CommandAnswer tts_available(const shell::Invoke& call);
// tts_stop: cancels all speech when the tool is there (probed on every call);
// always null.
shell::CommandAnswer tts_stop(const shell::Invoke& call);
// tts_speak (`text` required, `lang` optional, `rate` optional, 1.0 when
// absent): probes on every call ("no tts backend" without the tool), cuts the
// text to 400 scalar values, answers null without running anything for a
// blank text, else cancels what is being said and starts saying the text.
// Fails with the invalid-args texts, "no tts backend", or the operating
// system's text when the tool cannot be started.
shell::CommandAnswer tts_speak(const shell::Invoke& call);

}  // namespace tovik::app
