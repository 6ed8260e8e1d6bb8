#include "src/main/speech/speech_commands.h"

#include <memory>
#include <string>
#include <utility>

#include "base/text.h"
#include "src/main/speech/speech_availability.h"
#include "src/main/speech/speech_queue.h"
#include "src/main/speech/speech_request.h"
#include "src/main/speech/speech_tool.h"

namespace tovik::app {
namespace {

// The app's queue, made on first use.
std::shared_ptr<SpeechQueue> speech_queue(const shell::Invoke& call) {
  if (auto queue = call.app.state<SpeechQueue>()) return queue;
  (void)call.app.manage(std::make_shared<SpeechQueue>());
  return call.app.state<SpeechQueue>();
}

void queue(const shell::Invoke& call, SpeechQueue::Work work, shell::Resolver resolver) {
  speech_queue(call)->push(std::move(work), [resolver = std::move(resolver)](shell::CommandAnswer answer) {
    shell::answer_call(resolver, std::move(answer));
  });
}

}  // namespace

base::Result<SpeakRequest> read_speak_request(const shell::Invoke& call) {
  auto text = shell::args::required_text(call, "text");
  if (!text) return base::err(text.error());
  auto lang = shell::args::optional_text(call, "lang");
  if (!lang) return base::err(lang.error());
  auto rate = shell::args::optional_f32(call, "rate");
  if (!rate) return base::err(rate.error());
  return SpeakRequest{std::move(*text), std::move(*lang), rate->value_or(1.0f)};
}

shell::CommandAnswer speak(const SpeakRequest& request) {
  // Probed before the text is looked at: without a tool even an empty text
  // is refused, so the page learns there is no native speech.
  auto tool = find_spd_say();
  if (!tool) return base::err("no tts backend");
  const std::string_view text = spoken_text(request.text);
  if (base::is_blank(text)) return nlohmann::json(nullptr);
  // What was being said stops before the new text begins.
  cancel_speech(*tool);
  auto started = start_speaking(*tool, speak_arguments(speech_rate(request.rate), request.lang, text));
  if (!started) return base::err(started.error());
  return nlohmann::json(nullptr);
}

shell::CommandAnswer stop_speech() {
  if (auto tool = find_spd_say()) cancel_speech(*tool);
  return nlohmann::json(nullptr);
}

shell::CommandAnswer tts_available(const shell::Invoke& call) {
  // Made on first use; only the GUI thread asks, so no other can race it.
  (void)call.app.manage(std::make_shared<SpeechAvailability>());
  return nlohmann::json(call.app.state<SpeechAvailability>()->available());
}

void tts_stop(const shell::Invoke& call, shell::Resolver resolver) { queue(call, stop_speech, std::move(resolver)); }

void tts_speak(const shell::Invoke& call, shell::Resolver resolver) {
  auto request = read_speak_request(call);
  if (!request) return shell::answer_call(resolver, base::err(request.error()));
  queue(call, [request = std::move(*request)] { return speak(request); }, std::move(resolver));
}

}  // namespace tovik::app
