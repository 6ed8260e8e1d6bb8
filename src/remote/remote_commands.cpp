#include "src/remote/remote_commands.h"

#include "base/process.h"
#include "src/remote/engine_run.h"
#include "src/remote/engine_status.h"
#include "src/remote/password_rules.h"
#include "src/remote/remote_gate.h"

namespace tovik::app {
namespace {

using nlohmann::json;

// Runs an auxiliary program with the shell's own streams and waits for it;
// its exit status is not judged, only a failure to start or wait for it.
base::Result<json> run_ignoring_status(base::Command command) {
  auto status = base::run_and_wait(command);
  if (!status) return base::err(status.error());
  return json(nullptr);
}

}  // namespace

base::Result<json> rd_info(const RemoteDesktopSetup& setup) {
  if (auto gate = remote_desktop_gate(setup.panel_address); !gate) return base::err(gate.error());
  const auto engine = find_rd_engine(setup.engine_places);
  if (!engine) return engine_missing_status();
  auto output = run_rd_engine(*engine, "--tovik-info");
  if (!output) return base::err(output.error());
  return engine_status(*output);
}

base::Result<json> rd_start(const RemoteDesktopSetup& setup) {
  if (auto gate = remote_desktop_gate(setup.panel_address); !gate) return base::err(gate.error());
  return run_ignoring_status({.program = "systemctl", .args = {"--user", "start", "tovik-remote-desktop.service"}});
}

base::Result<json> rd_new_password(const RemoteDesktopSetup& setup) {
  if (auto gate = remote_desktop_gate(setup.panel_address); !gate) return base::err(gate.error());
  const auto engine = find_rd_engine(setup.engine_places);
  if (!engine) return base::err("engine not installed");
  auto output = run_rd_engine(*engine, "--tovik-new-password");
  if (!output) return base::err(output.error());
  return json(nullptr);
}

base::Result<json> rd_set_password(const RemoteDesktopSetup& setup, const std::string& password) {
  if (auto gate = remote_desktop_gate(setup.panel_address); !gate) return base::err(gate.error());
  if (!is_acceptable_rd_password(password)) return base::err("bad password");
  const auto engine = find_rd_engine(setup.engine_places);
  if (!engine) return base::err("engine not installed");
  return run_ignoring_status({.program = "pkexec", .args = {*engine, "--password", password}});
}

}  // namespace tovik::app
