// The speech page commands: the desktop's native speech through the speech
// tool (speech_tool.h), for the injected desktop bridge. The commands are
// called on the GUI thread. tts_available answers there at once; tts_speak
// and tts_stop hand their runs of the tool to the app's SpeechQueue
// (speech_queue.h) and answer once they are done, so a page that calls them
// in a loop neither holds the GUI thread nor piles up work without end.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "window-shell/command_table.h"

namespace tovik::app {

// tts_speak's arguments, in the order they are read.
struct SpeakRequest {
  std::string text;
  std::optional<std::string> lang;
  float rate = 1.0f;
};

// `text` required, `lang` optional, `rate` optional (1.0 when absent or
// null); the invalid-args texts otherwise. Any thread.
base::Result<SpeakRequest> read_speak_request(const shell::Invoke& call);

// tts_speak's steps: probes ("no tts backend" without the tool), cuts the
// text to 400 scalar values, answers null without running anything for a
// blank text, else cancels what is being said and starts saying the text
// (the operating system's text when the tool cannot be started). Waits for
// the probe and the cancel. Any thread.
shell::CommandAnswer speak(const SpeakRequest& request);
// tts_stop's steps: probes, and cancels all speech when the tool is there
// (waited for); always null. Any thread.
shell::CommandAnswer stop_speech();

// tts_available: whether the probe found the tool; the first answer is kept
// in the app's SpeechAvailability (speech_availability.h).
shell::CommandAnswer tts_available(const shell::Invoke& call);
// tts_stop: stop_speech() on the queue.
void tts_stop(const shell::Invoke& call, shell::Resolver resolver);
// tts_speak: reads its arguments (their errors are answered at once, and
// nothing runs), then speak() on the queue.
void tts_speak(const shell::Invoke& call, shell::Resolver resolver);

}  // namespace tovik::app
