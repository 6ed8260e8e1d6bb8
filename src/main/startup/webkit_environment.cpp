/*
 * Gives two WebKitGTK switches the value 1 where the environment lacks them.
 */
#include "src/main/startup/webkit_environment.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/os_error.h"
#include "src/common/fatal.h"

namespace tovik::app {

// setenv may change the environment block while another thread reads it, hence the single-thread
// rule.
void set_webkit_environment() {
  for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
    if (std::getenv(name) != nullptr) continue;
    if (setenv(name, "1", 0) != 0)
      fatal(std::string("unable to set the environment variable ") + name + ": " + base::os_error_text(errno));
  }
}

}  // namespace tovik::app
