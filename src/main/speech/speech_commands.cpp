#include "src/main/speech/speech_commands.h"

#include <memory>
#include <optional>
#include <string>

#include "base/text.h"
#include "src/main/speech/speech_availability.h"
#include "src/main/speech/speech_request.h"
#include "src/main/speech/speech_tool.h"

namespace tovik::app {
namespace {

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

shell::CommandAnswer tts_available(const shell::Invoke& call) {
  // Made on first use; only the GUI thread asks, so no other can race it.
  (void)call.app.manage(std::make_shared<SpeechAvailability>());
  return nlohmann::json(call.app.state<SpeechAvailability>()->available());
}

shell::CommandAnswer tts_stop(const shell::Invoke&) {
  if (auto tool = find_spd_say()) cancel_speech(*tool);
  return nlohmann::json(nullptr);
}

shell::CommandAnswer tts_speak(const shell::Invoke& call) {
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

}  // namespace tovik::app
