#include "src/main/windows/second_copy.h"

#include "src/common/own_executable.h"

namespace tovik::app {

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
