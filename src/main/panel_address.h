// The built-in address of this build's panel: "https://" + service host +
// "/app/typing?standalone=1&sv=2.5.0.18". Any thread.
#pragma once

#include <string>

namespace tovik::app {

const std::string& panel_address();

}  // namespace tovik::app
