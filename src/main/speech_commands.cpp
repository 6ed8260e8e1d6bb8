#include "src/main/speech_commands.h"

#include <optional>
#include <string>

#include "base/text.h"
#include "src/main/command_answer.h"
#include "src/main/speech_request.h"
#include "src/main/speech_tool.h"

namespace tovik::app {
namespace {

// The cached answer of tts_available. Only that command touches it, and only
// on the GUI thread, so it needs no lock.
struct TtsAvailableCache {
  bool computed = false;
  bool value = false;
};
TtsAvailableCache TTS_AVAILABLE;

// tts_speak's arguments, in the order they are read.
struct TtsSpeakArgs {
  std::string text;
  std::optional<std::string> lang;
  float rate = 1.0f;
};

base::Result<TtsSpeakArgs> read_tts_speak_args(const shell::Invoke& call) {
  auto text = shell::args::required_text(call, "text");
  if (!text) return base::err(text.error());
  auto lang = shell::args::optional_text(call, "lang");
  if (!lang) return base::err(lang.error());
  auto rate = shell::args::optional_f32(call, "rate");
  if (!rate) return base::err(rate.error());
  return TtsSpeakArgs{std::move(*text), std::move(*lang), rate->value_or(1.0f)};
}

}  // namespace

base::Result<nlohmann::json> tts_available_result() {
  if (!TTS_AVAILABLE.computed) {
    TTS_AVAILABLE.value = find_spd_say().has_value();
    TTS_AVAILABLE.computed = true;
  }
  return nlohmann::json(TTS_AVAILABLE.value);
}

base::Result<nlohmann::json> tts_stop_result() {
  if (auto tool = find_spd_say()) cancel_speech(*tool);
  return nlohmann::json(nullptr);
}

base::Result<nlohmann::json> tts_speak_result(const shell::Invoke& call) {
  auto args = read_tts_speak_args(call);
  if (!args) return base::err(args.error());
  // Probed before the text is looked at: without a tool even an empty text
  // is refused, so the page learns there is no native speech.
  auto tool = find_spd_say();
  if (!tool) return base::err("no tts backend");
  const std::string_view text = spoken_text(args->text);
  if (base::is_blank(text)) return nlohmann::json(nullptr);
  // What was being said stops before the new text begins.
  cancel_speech(*tool);
  auto started = start_speaking(*tool, speak_arguments(speech_rate(args->rate), args->lang, text));
  if (!started) return base::err(started.error());
  return nlohmann::json(nullptr);
}

void tts_available(shell::Invoke&& call) { answer(call.resolver, tts_available_result()); }
void tts_stop(shell::Invoke&& call) { answer(call.resolver, tts_stop_result()); }
void tts_speak(shell::Invoke&& call) { answer(call.resolver, tts_speak_result(call)); }

}  // namespace tovik::app
