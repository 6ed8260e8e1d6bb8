// The built-in address of this build's panel: "https://" + service host +
// "/app/typing?standalone=1&sv=2.5.0.18". Any thread.
#pragma once

#include <optional>
#include <string>

#include "window-shell/url.h"

namespace tovik::app {

const std::string& panel_address();

// The same address as the URL parser reads it, parsed once; nothing only
// when this build's service host makes it unparsable.
const std::optional<shell::Url>& panel_url();

}  // namespace tovik::app
