#include "src/remote/remote_page_commands.h"

#include "src/common/panel_address.h"
#include "src/remote/remote_commands.h"

namespace tovik::app {
namespace {

RemoteDesktopSetup builtin_setup() { return {panel_address(), builtin_engine_places()}; }

}  // namespace

shell::CommandAnswer tovik_rd_info(const shell::Invoke&) { return rd_info(builtin_setup()); }
shell::CommandAnswer tovik_rd_start(const shell::Invoke&) { return rd_start(builtin_setup()); }
shell::CommandAnswer tovik_rd_new_password(const shell::Invoke&) { return rd_new_password(builtin_setup()); }

shell::CommandAnswer tovik_rd_set_password(const shell::Invoke& call) {
  auto password = shell::args::required_text(call, "password");
  if (!password) return base::err(password.error());
  return rd_set_password(builtin_setup(), *password);
}

}  // namespace tovik::app
