// Speech Dispatcher's command-line client "spd-say", the program that does
// the desktop's native speech: finding it, and the two ways it is run. Any
// thread; each call waits as its comment says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace tovik::app {

// The probe: runs "which spd-say" (standard input inherited, output and error
// on the null device) and waits for it. The tool's name when "which" ended
// with status 0; nothing when it could not start, failed or was killed.
std::optional<std::string> find_spd_say();

// Cancels all speech ("-C"), with the standard streams inherited, and waits.
// Whether that worked does not matter to any caller, so nothing is returned.
void cancel_speech(const std::string& tool);

// Starts `tool` with `args` to speak, standard output and error on the null
// device, and does not wait for it. Fails with the operating system's text
// when it cannot be started.
base::Status start_speaking(const std::string& tool, std::vector<std::string> args);

}  // namespace tovik::app
