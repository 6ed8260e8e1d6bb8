// Whether the desktop has native speech, as tts_available answers it: the
// first probe's answer, kept for the life of the app, so that a tool
// installed or removed later does not change it. One value lives in the
// shell's managed state. GUI thread only, so it needs no lock.
#pragma once

#include <optional>

namespace tovik::app {

class SpeechAvailability {
 public:
  // Probes for the speech tool on the first call only.
  bool available();

 private:
  std::optional<bool> answer_;
};

}  // namespace tovik::app
