// Ending the process at once on a start-up failure that leaves nothing to
// show: the report goes to standard error and nothing is cleaned up. Any
// thread.
#pragma once

#include <string_view>

namespace tovik::app {

[[noreturn]] void fatal(std::string_view report);

}  // namespace tovik::app
