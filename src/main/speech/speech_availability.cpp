/*
 * Probes once through find_spd_say(); a negative answer is kept as well.
 */
#include "src/main/speech/speech_availability.h"

#include "src/main/speech/speech_tool.h"

namespace tovik::app {

bool SpeechAvailability::available() {
  if (!answer_) answer_ = find_spd_say().has_value();
  return *answer_;
}

}  // namespace tovik::app
