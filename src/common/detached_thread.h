// Starting the threads the program never joins (splash watchdog, signed-out
// watcher). A thread that cannot be started ends the process with a report.
// Any thread.
#pragma once

#include <functional>
#include <string_view>

namespace tovik::app {

void start_detached_thread(std::string_view what, std::function<void()> body);

}  // namespace tovik::app
