#include "src/common/own_executable.h"

#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"

namespace tovik::app {

base::Result<std::string> own_executable_path() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return base::err(base::os_error_text(errno));
    // A link that fills the buffer may have been cut short.
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace tovik::app
