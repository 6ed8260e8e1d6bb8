#include "src/main/windows/second_copy.h"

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

base::Command second_copy_command(std::string executable, const shell::Url& address) {
  base::Command command;
  command.program = std::move(executable);
  command.args = {address.href()};
  return command;
}

base::Status start_second_copy(const shell::Url& address) {
  auto executable = own_executable_path();
  if (!executable) return base::err(executable.error());
  return base::spawn_detached(second_copy_command(std::move(executable).value(), address));
}

}  // namespace tovik::app
