/*
 * Starts a thread that runs on by itself, and ends the process when the system cannot provide one.
 */
#include "src/common/detached_thread.h"

#include <string>
#include <system_error>
#include <thread>

#include "src/common/fatal.h"

namespace tovik::app {

void start_detached_thread(std::string_view what, std::function<void()> body) {
  try {
    // Destroying a std::thread that is still joinable calls std::terminate, so the temporary is
    // detached at once.
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& e) {
    fatal("unable to start the " + std::string(what) + " thread: " + e.what());
  }
}

}  // namespace tovik::app
